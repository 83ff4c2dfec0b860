// The threads a host runs at once: blocks processed on one thread while another sets
// parameters, and the interface thread showing and idling the editor (or reading the
// displays a generic editor shows) meanwhile.
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "host_window.h"
#include "validation.h"

void checkThreads(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    const PluginDescriptor* d = plugin->descriptor();
    double length = std::min(context.seconds, 2.0) + 0.2;
    std::atomic<bool> stop{false};
    std::string audioFailure;  // read once the audio thread has raised audioFailed
    std::atomic<bool> audioFailed{false};
    std::atomic<int> blocks{0};
    int settings = 0;

    CheckContext audioContext = context;
    audioContext.random.seed(context.seed ^ 0xA0D10u);
    std::thread audio([&] {
        try {
            bool replace = usesReplace(*plugin);
            while (!stop.load()) {
                int frames = audioContext.between(1, 2048);
                processChecked(audioContext, *plugin, replace,
                               makeSignal(audioContext, Signal::noise, d->inputCount, frames),
                               frames, format("block %d while parameters change", blocks.load()));
                ++blocks;
            }
        } catch (const std::exception& error) {
            audioFailure = error.what();
            audioFailed.store(true);
        }
    });
    std::mt19937 paramRandom(context.seed ^ 0x9A7A3u);
    std::thread params([&] {
        std::uniform_real_distribution<float> value(-0.2f, 1.2f);
        while (!stop.load() && d->paramCount > 0) {
            int32_t index =
                static_cast<int32_t>(paramRandom() % static_cast<uint32_t>(d->paramCount));
            plugin->setParam(index, value(paramRandom));
            plugin->getParam(index);
            if (++settings % 64 == 0) Sleep(0);
        }
    });
    // Meanwhile, the interface thread does what a host's interface does: shows the editor
    // and idles it, or reads the displays a generic editor shows.
    std::unique_ptr<HostWindow> parent;
    if (hasEditor(*plugin)) parent = std::make_unique<HostWindow>();
    bool editor = parent && parent->get();
    DWORD start = GetTickCount();
    while ((GetTickCount() - start) / 1000.0 < length && !audioFailed.load()) {
        if (editor) {
            plugin->dispatch(opEditorOpen, 0, 0, parent->get());
            for (int i = 0; i < 10; ++i) {
                pumpMessages();
                plugin->dispatch(opEditorIdle);
                Sleep(5);
            }
            plugin->dispatch(opEditorClose);
            pumpMessages();
        } else {
            for (int32_t index = 0; index < d->paramCount; ++index)
                guardedText(*plugin, opParamText, index, 0, paramTextBuffer,
                            "a display read during processing");
            Sleep(5);
        }
    }
    // A machine whose threads take turns on one slow core (an emulated one) may not have
    // finished the first block yet: that is no fault of the plug-in, so it gets time for one.
    while (blocks.load() == 0 && !audioFailed.load() && GetTickCount() - start < 30000) {
        pumpMessages();
        Sleep(5);
    }
    stop.store(true);
    audio.join();
    params.join();
    if (!audioFailure.empty()) fail(audioFailure);
    // Block times are not held against the budget here: the other threads load the machine on
    // purpose.
    if (blocks.load() == 0) fail("no block was processed");
    context.detail =
        format("%d blocks processed while %d parameter changes came from another thread%s",
               blocks.load(), settings, editor ? " and the editor opened and closed" : "");
}
