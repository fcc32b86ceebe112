#include "exchange/phone_library.h"

#include "build_config.h"
#include "platform/package_program.h"

#include <QFile>
#include <QString>

#include <dlfcn.h>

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

// The module where VELUNOR_PHONE_RULES_MODULE names it, else the first of
// this package's places that holds it (see packageFile), else by the
// loader's name alone: a module that is there but cannot be loaded
// (memory, a broken file) is not passed over for another.
void *openedModule()
{
    QByteArray place = qgetenv("VELUNOR_PHONE_RULES_MODULE");
    if (place.isEmpty()) {
        const QString name = QString::fromLatin1(moduleName);
        const QString found =
            packageFile(name, QStringLiteral(VELUNOR_PROGRAM_DIR_FROM_BIN "/") + name);
        place = found.isEmpty() ? QByteArray(moduleName) : QFile::encodeName(found);
    }
    // Never closed: protobuf and abseil are not made to be unloaded.
    return dlopen(place.constData(), RTLD_NOW | RTLD_LOCAL);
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
