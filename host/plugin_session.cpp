/*
 * Turns a plug-in path into a ready instance for a command. openPluginSession loads the module and
 * makes the instance, throwing CommandError with the loader's reason. requireUsableChannels
 * refuses channel counts plughost cannot feed. PluginSettings collects --program, --param and
 * --param-text while options are parsed, and apply sends them. startInstance sets the host rate
 * and block size, opens the instance and applies the settings before resuming it.
 */
#include "plugin_session.h"

#include "host_service.h"

std::unique_ptr<PluginSession> openPluginSession(const std::string& path) {
    auto session = std::make_unique<PluginSession>();
    std::string error;
    // A throw here destroys the unique_ptr, so the session and its module are freed on the way
    // out.
    if (!session->module.load(path, error)) throw CommandError(error);
    PluginDescriptor* descriptor = session->module.createInstance(hostCallback, error);
    if (!descriptor) throw CommandError(error);
    session->instance = std::make_unique<PluginInstance>(descriptor);
    return session;
}

void requireUsableChannels(const PluginInstance& instance) {
    const PluginDescriptor* d = instance.descriptor();
    // For example, 2 inputs with 0 outputs is refused, and so is 65 inputs.
    if (d->inputCount < 0 || d->inputCount > 64 || d->outputCount < 1 || d->outputCount > 64)
        throw CommandError("the plug-in declares " + std::to_string(d->inputCount) +
                           " inputs and " + std::to_string(d->outputCount) +
                           " outputs; plughost handles 0 to 64 inputs and 1 to 64 outputs");
}

// Answers false without consuming a value for options it does not own, so the caller can try its
// own.
bool PluginSettings::take(const std::string& option, CommandLine& line) {
    if (option == "--program") {
        program = parseInt("--program", line.value(option), 0, 1000000);
    } else if (option == "--param") {
        params.push_back(parseParamValue(option, line.value(option)));
    } else if (option == "--param-text") {
        ParamSetting setting = parseParamText(option, line.value(option));
        // Rejected here because an empty text is what marks a plain numeric --param in params.
        if (setting.text.empty()) throw UsageError("--param-text needs a text after '='");
        params.push_back(setting);
    } else {
        return false;
    }
    return true;
}

void PluginSettings::apply(PluginInstance& instance) const {
    const PluginDescriptor* d = instance.descriptor();
    if (program >= 0) {
        // With 8 programs, --program 8 is refused and the message gives the range 0 to 7.
        if (program >= d->programCount)
            throw UsageError("--program " + std::to_string(program) +
                             " is out of range: the plug-in has " +
                             std::to_string(d->programCount) + " programs (0 to " +
                             std::to_string(d->programCount - 1) + ")");
        instance.dispatch(opSetProgram, 0, program);
    }
    for (const ParamSetting& setting : params) {
        if (setting.index >= d->paramCount)
            throw UsageError("parameter index " + std::to_string(setting.index) +
                             " is out of range: the plug-in has " + std::to_string(d->paramCount) +
                             " parameters");
        if (setting.text.empty()) {
            instance.setParam(setting.index, setting.value);
            continue;
        }
        // A copy is made because the dispatch takes a non-const pointer, so the setting's own text
        // is not handed over.
        std::string text = setting.text;
        // A zero answer counts as rejection. The parameter's name is fetched only to make the
        // message clearer.
        if (!instance.dispatch(opParamFromText, setting.index, 0, &text[0])) {
            std::string name = instance.text(opParamName, setting.index);
            throw CommandError("parameter " + std::to_string(setting.index) +
                               (name.empty() ? std::string() : " (" + name + ")") +
                               " did not accept the text \"" + setting.text + "\"");
        }
    }
}

void startInstance(PluginInstance& instance, float rate, int32_t block,
                   const PluginSettings& settings) {
    // The host-side values are set before opOpen, so the plug-in's own queries while opening
    // already see them.
    setHostSampleRate(rate);
    setHostBlockSize(block);
    instance.dispatch(opOpen);
    instance.dispatch(opSampleRate, 0, 0, nullptr, rate);
    instance.dispatch(opBlockSize, 0, block);
    // Where a host restores a saved state: after the rate and block size, before resume.
    settings.apply(instance);
    instance.dispatch(opSuspendResume, 0, 1);
}
