#pragma once

#include "files/Failure.h"

#include <QString>
#include <optional>

/// A shared library the program opens itself the first time a feature needs
/// it, rather than one the system loader maps and relocates at every start.
/// Such a library is kept open for the life of the process.
namespace SharedLibrary {

/// A library being opened, and the loader's reason once something failed.
class Opening
{
public:
    /// Opens the library by its soname, the one the package depends on.
    explicit Opening(const char *soname);

    /// Points function at the library's function of that name; false when
    /// the library or the function is missing.
    template <typename Function> bool resolve(const char *name, Function &function)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

    QString reason() const { return m_reason; }

private:
    void *symbol(const char *name);

    void *m_library = nullptr;
    QString m_reason;
};

/// The library's functions, opened and filled in by resolveAll on the first
/// call and kept from then on; nullptr when the library cannot be opened or
/// lacks one of them, with the loader's reason in *reason. One Api type
/// stands for one library.
template <typename Api>
const Api *functions(const char *soname, bool (*resolveAll)(Opening &, Api &), QString *reason = nullptr)
{
    struct Loaded {
        Api api{};
        bool ok = false;
        QString reason;
    };
    static const Loaded loaded = [&] {
        Opening library(soname);
        Loaded result;
        result.ok = resolveAll(library, result.api);
        result.reason = library.reason();
        return result;
    }();
    if (!loaded.ok && reason)
        *reason = loaded.reason;
    return loaded.ok ? &loaded.api : nullptr;
}

/// Opens the library as functions() does; why it cannot be used, in the
/// loader's words.
template <typename Api> std::optional<Failure> load(const char *soname, bool (*resolveAll)(Opening &, Api &))
{
    QString reason;
    if (functions<Api>(soname, resolveAll, &reason))
        return std::nullopt;
    return Failure::words(reason);
}

} // namespace SharedLibrary
