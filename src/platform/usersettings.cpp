/*
 * Reads and writes single named values in a QSettings store, under one group. Each call opens its
 * own QSettings and drops it on return, so a change of the environment variable takes effect at
 * the next call.
 */
#include "platform/usersettings.h"

#include <QSettings>

#include <memory>

namespace kestrum {

namespace {
// KESTRUM_SETTINGS_FILE points tests and scripted runs at a settings file of their own.
std::unique_ptr<QSettings> open()
{
    const QString file = qEnvironmentVariable("KESTRUM_SETTINGS_FILE");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("KESTRUM MRP"), QStringLiteral("KESTRUM MRP"));
}
const QString kGroup = QStringLiteral("User Settings");
} // namespace

QString UserSettings::readText(const QString& name, const QString& defaultValue)
{
    auto p = open();
    auto& s = *p;
    s.beginGroup(kGroup);
    const QVariant v = s.value(name);
    s.endGroup();
    // Only an absent key gives the default; a stored empty text is returned as it is.
    return v.isValid() ? v.toString() : defaultValue;
}

int UserSettings::readInt(const QString& name, int defaultValue)
{
    auto p = open();
    auto& s = *p;
    s.beginGroup(kGroup);
    bool ok = false;
    const int v = s.value(name).toInt(&ok);
    s.endGroup();
    // An absent key and text that is no number, such as "abc", both fail toInt() and give the
    // default.
    return ok ? v : defaultValue;
}

void UserSettings::writeText(const QString& name, const QString& value)
{
    auto p = open();
    auto& s = *p;
    s.beginGroup(kGroup);
    s.setValue(name, value);
    s.endGroup();
    // Writes the pending change to storage before returning.
    s.sync();
}

void UserSettings::writeInt(const QString& name, int value)
{
    auto p = open();
    auto& s = *p;
    s.beginGroup(kGroup);
    s.setValue(name, value);
    s.endGroup();
    s.sync();
}

} // namespace kestrum
