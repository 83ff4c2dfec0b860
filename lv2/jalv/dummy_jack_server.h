// A JACK server of its own on the dummy driver: no sound card, no realtime privileges,
// no D-Bus session, and a name no other run on the machine shares, so tests may run side
// by side. Its clients find it through the environment it hands them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "spawned_program.h"

class DummyJackServer {
   public:
    // Starts jackd with periods of `period` frames at `rate` and waits up to timeoutMs
    // for it to take clients; the log goes into folder. ready() tells whether it did.
    DummyJackServer(const std::string& folder, int rate, int period, int timeoutMs);
    // Stops it where it still runs and removes what a server that did not end cleanly
    // left in /dev/shm.
    ~DummyJackServer();
    DummyJackServer(const DummyJackServer&) = delete;
    DummyJackServer& operator=(const DummyJackServer&) = delete;

    bool ready() const { return isReady; }
    const std::string& name() const { return serverName; }
    // What a client's environment needs to reach this server and no other; a client
    // never starts a server of its own.
    std::vector<std::string> clientEnvironment() const;
    // Ends it with the signal jackd takes for a clean exit; false (with why) when it did not
    // end so within timeoutMs.
    bool stop(int timeoutMs, std::string& why);
    // The server's sockets and semaphores in /dev/shm: none once it has ended cleanly.
    std::vector<std::string> leftovers() const;
    std::string log() const;

   private:
    std::string serverName;
    std::unique_ptr<SpawnedProgram> jackd;
    bool isReady = false;
};

// Stops libjack printing its complaints to stderr (a server not up yet is no error here).
void silenceJackMessages();
