#pragma once
// Per-user values (user name, language, data location) in the platform's settings store,
// section "User Settings" of the application "KESTRUM MRP".
#include <QString>

namespace kestrum {

class UserSettings {
public:
    static QString readText(const QString& name, const QString& defaultValue = {});
    static int readInt(const QString& name, int defaultValue = 0);
    static void writeText(const QString& name, const QString& value);
    static void writeInt(const QString& name, int value);
};

inline constexpr const char* kUserNameKey = "User Name";
inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kDataLocationKey = "Data Base Location";
// With a server database: the folder (typically a network share) that holds the data set's
// attached documents and pictures; the documents folder when not set.
inline constexpr const char* kSharedFilesKey = "Shared Files Location";

} // namespace kestrum
