/*
 * Keeps one process-wide settings object behind a mutex; readers get a whole copy, so a later
 * change does not reach text already being formatted.
 */
#include "runtime/FormatSettings.h"

#include <mutex>

namespace {

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

TFormatSettings& currentSettings()
{
    static TFormatSettings settings;
    return settings;
}

} // namespace

TFormatSettings FormatSettings()
{
    std::lock_guard lock(settingsMutex());
    return currentSettings();
}

void SetFormatSettings(const TFormatSettings& settings)
{
    std::lock_guard lock(settingsMutex());
    currentSettings() = settings;
}

// Changes one field under the lock, leaving concurrent changes to other fields intact.
void SetShortDateFormat(const QString& format)
{
    std::lock_guard lock(settingsMutex());
    currentSettings().ShortDateFormat = format;
}
