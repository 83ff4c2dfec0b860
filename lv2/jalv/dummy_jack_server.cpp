#include "dummy_jack_server.h"

#include <jack/jack.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

void ignoreMessage(const char*) {}

// Whether a client can join the server now.
bool takesClients(const std::string& server) {
    jack_status_t status;
    jack_client_t* client = jack_client_open(
        "zav-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
        server.c_str());
    if (!client) return false;
    jack_client_close(client);
    return true;
}

// Servers of one process follow each other under names of their own, so a server that
// is still winding down never meets its successor's clients.
int nextServer() {
    static int count = 0;
    return ++count;
}

}  // namespace

void silenceJackMessages() {
    jack_set_error_function(ignoreMessage);
    jack_set_info_function(ignoreMessage);
}

DummyJackServer::DummyJackServer(const std::string& folder, int rate, int period, int timeoutMs)
    : serverName("zav-" + std::to_string(getpid()) + "-" + std::to_string(nextServer())) {
    silenceJackMessages();
    // A generous client timeout: on a busy machine without realtime scheduling a slow
    // cycle is an xrun, not a reason to throw the host out.
    jackd = std::make_unique<SpawnedProgram>(
        std::vector<std::string>{"jackd", "--no-realtime", "--name", serverName, "--timeout",
                                 "5000", "-d", "dummy", "--rate", std::to_string(rate), "--period",
                                 std::to_string(period)},
        std::vector<std::string>{"JACK_NO_AUDIO_RESERVATION=1"}, folder + "/jackd.log");
    for (int waited = 0; waited <= timeoutMs && jackd->running(); waited += 20) {
        if (takesClients(serverName)) {
            isReady = true;
            return;
        }
        usleep(20000);
    }
}

DummyJackServer::~DummyJackServer() {
    jackd.reset();
    std::error_code ignored;
    for (const std::string& file : leftovers()) std::filesystem::remove(file, ignored);
}

std::vector<std::string> DummyJackServer::leftovers() const {
    std::vector<std::string> files;
    std::error_code error;
    // jackd names them jack_<server>_... and jack_sem.<uid>_<server>_...
    const std::string marker = "_" + serverName + "_";
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error))
        if (entry.path().filename().string().find(marker) != std::string::npos)
            files.push_back(entry.path().string());
    return files;
}

std::vector<std::string> DummyJackServer::clientEnvironment() const {
    return {"JACK_DEFAULT_SERVER=" + serverName, "JACK_NO_START_SERVER=1"};
}

bool DummyJackServer::stop(int timeoutMs, std::string& why) {
    return jackd->stop(SIGTERM, timeoutMs, why);
}

std::string DummyJackServer::log() const { return jackd->log(); }
