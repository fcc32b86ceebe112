#include "exchange/phone_library.h"

#include "build_config.h"

#include <QString>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char *moduleName = "libvelunor-phone-rules.so";

struct OpenedModule {
    const PhoneRulesModule *module = nullptr;
    QString failure;
};

QString loaderError()
{
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QString();
}

// Where the module is looked for, in turn (see phone_library.h).
std::vector<std::string> modulePlaces()
{
    if (const char *path = std::getenv("VELUNOR_PHONE_RULES_MODULE"); path && *path)
        return {path};
    std::vector<std::string> places;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path folder = program.parent_path();
        places.push_back(folder / moduleName);
        places.push_back(folder / VELUNOR_PROGRAM_DIR_FROM_BIN / moduleName);
    }
    places.emplace_back(moduleName);
    return places;
}

// The first place that holds the module, or the loader's name alone: a
// module that is there but cannot be loaded (memory, a broken file) is
// not passed over for another.
void *openedModule()
{
    const std::vector<std::string> places = modulePlaces();
    for (const std::string &place : places) {
        if (&place == &places.back() || ::access(place.c_str(), F_OK) == 0)
            // Never closed: protobuf and abseil are not made to be unloaded.
            return dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return nullptr;
}

OpenedModule openModule()
{
    void *handle = openedModule();
    if (!handle)
        return {nullptr, loaderError()};
    const auto *module =
        static_cast<const PhoneRulesModule *>(dlsym(handle, phoneRulesModuleSymbol));
    if (!module)
        return {nullptr, loaderError()};
    return {module, {}};
}

} // namespace

const PhoneRulesModule &phoneLibrary()
{
    static const OpenedModule opened = openModule();
    if (!opened.module)
        throw PhoneLibraryMissing(
            QStringLiteral("telefon numaralarını okuyan modül yüklenemedi (%1)")
                .arg(opened.failure));
    return *opened.module;
}
