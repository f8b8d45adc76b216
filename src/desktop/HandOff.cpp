#include "desktop/HandOff.h"

#include "desktop/WindowActivation.h"

namespace HandOff {

Decision toRunningCopy(SingleInstance &instance, const std::function<void()> &beforeHandOff)
{
    if (!instance.anotherCopyRuns())
        return {};
    if (beforeHandOff)
        beforeHandOff();
    const QByteArray token = WindowActivation::takeToken();
    const std::optional<SingleInstance::HandOffError> error = instance.handOff(token);
    if (!error)
        return {Outcome::HandedOff, std::nullopt};
    if (instance.anotherCopyRuns())
        return {Outcome::Failed, error};
    // The token was this start's to come forward with: its own window now.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
    return {Outcome::TookItsPlace, std::nullopt};
}

} // namespace HandOff
