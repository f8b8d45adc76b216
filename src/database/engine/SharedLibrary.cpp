#include "database/engine/SharedLibrary.h"

#include <dlfcn.h>

namespace SharedLibrary {

Opening::Opening(const char *soname) : m_library(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_library)
        m_reason = QString::fromLocal8Bit(dlerror());
}

void *Opening::symbol(const char *name)
{
    // A null handle would make dlsym search the whole process instead.
    if (!m_library)
        return nullptr;
    void *found = dlsym(m_library, name);
    if (!found)
        m_reason = QString::fromLocal8Bit(dlerror());
    return found;
}

} // namespace SharedLibrary
