// A JACK client of the test's own that plays a steady sine into a plug-in host's inputs
// and measures what comes back from its outputs: how a test hears a control change reach
// the plug-in running in a host it did not write.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>

class JackProbe {
   public:
    // Periods a sine makes whole: 375 Hz is 128 frames at 48 kHz, so every period of a
    // power-of-two size from 128 frames up measures the same level.
    static constexpr float frequency = 375.0f;

    // Joins the server `server` and plays the sine at `leftAmplitude` and
    // `rightAmplitude` on its two outputs. ready() tells whether it joined.
    JackProbe(const std::string& server, float leftAmplitude, float rightAmplitude);
    ~JackProbe();
    JackProbe(const JackProbe&) = delete;
    JackProbe& operator=(const JackProbe&) = delete;

    bool ready() const { return client != nullptr; }
    // Plays into client's in_l and in_r and listens to its out_l and out_r; false when a
    // port is missing. [main-thread]
    bool connectTo(const std::string& client);
    // The level last heard on a channel (0 left, 1 right) over the level played on the
    // louder output: 1 for unity gain, 0 for silence. [any-thread]
    float gain(int channel) const { return gains[channel].load(std::memory_order_relaxed); }

   private:
    static int processCallback(jack_nframes_t frames, void* probe);
    void process(jack_nframes_t frames);  // [audio-thread]

    jack_client_t* client = nullptr;
    jack_port_t* sent[2] = {};
    jack_port_t* heard[2] = {};
    float amplitudes[2];
    float rate = 48000.0f;
    double phase = 0.0;  // the sine's, in radians [audio-thread]
    std::atomic<float> gains[2] = {};
};
