/*
 * Runs a JACK client that plays one sine, scaled separately per channel, on two output ports and
 * measures the RMS level on two input ports as a gain against the level played. The constructor
 * opens the client on a named server without starting one, registers four ports, installs the
 * process callback and activates. Any failure closes the client and leaves it null, which ready()
 * reports. connectTo then wires the outputs to a host's in_ ports and the host's out_ ports back
 * to the inputs. On the audio thread, process writes the sine and stores the gains atomically so
 * any thread can read them.
 */
#include "jack_probe.h"

#include <algorithm>
#include <cmath>

JackProbe::JackProbe(const std::string& server, float leftAmplitude, float rightAmplitude)
    : amplitudes{leftAmplitude, rightAmplitude} {
    jack_status_t status;
    client =
        jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                         &status, server.c_str());
    if (!client) return;
    // The server's own rate replaces the 48 kHz default, so the phase step computed in process
    // matches this server.
    rate = static_cast<float>(jack_get_sample_rate(client));
    const char* names[2] = {"l", "r"};
    for (int c = 0; c < 2; ++c) {
        sent[c] = jack_port_register(client, (std::string("out_") + names[c]).c_str(),
                                     JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        heard[c] = jack_port_register(client, (std::string("in_") + names[c]).c_str(),
                                      JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    // A client that opened but could not register every port, set its callback or activate is
    // closed and nulled, so ready() is false and the destructor does not close it a second time.
    if (!sent[0] || !sent[1] || !heard[0] || !heard[1] ||
        jack_set_process_callback(client, processCallback, this) != 0 ||
        jack_activate(client) != 0) {
        jack_client_close(client);
        client = nullptr;
    }
}

JackProbe::~JackProbe() {
    if (client) jack_client_close(client);
}

bool JackProbe::connectTo(const std::string& host) {
    const char* names[2] = {"l", "r"};
    bool connected = true;
    for (int c = 0; c < 2; ++c) {
        // For host "h" and channel 0 this builds "h:in_l" and "h:out_l".
        const std::string in = host + ":in_" + names[c], out = host + ":out_" + names[c];
        // Once one connection fails, && skips every later jack_connect, so the remaining channels
        // are not attempted and false is returned.
        connected = connected && jack_connect(client, jack_port_name(sent[c]), in.c_str()) == 0 &&
                    jack_connect(client, out.c_str(), jack_port_name(heard[c])) == 0;
    }
    return connected;
}

int JackProbe::processCallback(jack_nframes_t frames, void* probe) {
    static_cast<JackProbe*>(probe)->process(frames);
    return 0;
}

void JackProbe::process(jack_nframes_t frames) {
    constexpr double twoPi = 6.283185307179586;
    // At 48 kHz the step is 2π·375/48000, about 0.049 radians, so 128 frames make exactly one
    // period.
    const double step = twoPi * frequency / rate;
    float* out[2] = {static_cast<float*>(jack_port_get_buffer(sent[0], frames)),
                     static_cast<float*>(jack_port_get_buffer(sent[1], frames))};
    for (jack_nframes_t i = 0; i < frames; ++i) {
        const float s = static_cast<float>(std::sin(phase));
        out[0][i] = amplitudes[0] * s;
        out[1][i] = amplitudes[1] * s;
        phase += step;
        // Wrapping keeps phase within [0, 2π), so it never grows large enough to lose precision in
        // sin.
        if (phase >= twoPi) phase -= twoPi;
    }
    // The RMS of a sine is its amplitude over √2. With amplitudes 0.5 and 0.25, played is about
    // 0.354, and a channel hearing 0.5·sin back reads a gain of 1.
    const float played = std::max(amplitudes[0], amplitudes[1]) / std::sqrt(2.0f);
    for (int c = 0; c < 2; ++c) {
        const float* in = static_cast<const float*>(jack_port_get_buffer(heard[c], frames));
        double sum = 0.0;
        for (jack_nframes_t i = 0; i < frames; ++i) sum += static_cast<double>(in[i]) * in[i];
        const float level =
            static_cast<float>(std::sqrt(sum / std::max<jack_nframes_t>(frames, 1)));
        // With both amplitudes at 0 the gain is stored as 0 instead of dividing by zero.
        gains[c].store(played > 0.0f ? level / played : 0.0f, std::memory_order_relaxed);
    }
}
