#include "exchange/phone_library.h"

#include <QString>

#include <dlfcn.h>

#include <cstdlib>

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

OpenedModule openModule()
{
    const char *path = std::getenv("VELUNOR_PHONE_RULES_MODULE");
    // Never closed: protobuf and abseil are not made to be unloaded.
    void *handle = dlopen(path && *path ? path : moduleName, RTLD_NOW | RTLD_LOCAL);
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
