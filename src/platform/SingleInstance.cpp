#include "platform/SingleInstance.h"

struct SingleInstance::Private {
};

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), d(new Private)
{
    Q_UNUSED(key);
}

SingleInstance::~SingleInstance()
{
    delete d;
}

bool SingleInstance::anotherCopyRuns()
{
    return false;
}

bool SingleInstance::handOff(QString *errorDescription)
{
    if (errorDescription)
        errorDescription->clear();
    return false;
}
