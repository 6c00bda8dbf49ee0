#pragma once
// The installer's read-only settings: where the database server keeps its
// files, where the desk is installed, where the server's command-line tools
// live, and the login offered on the first page. They come from installer.ini
// beside the program, or from the file named by ZELMORA_INSTALLER_INI.
#include <QString>

namespace morvante {

// Path of the settings file in use.
QString settingsPath();

// One value of the settings file, read through a fresh reader and never
// written; empty when the file or the value is missing.
QString readSetting(const QString &key);

// Names of the values (group/key in the file).
inline constexpr const char *kSqlPath = "Settings/SQLPath";
inline constexpr const char *kZodazadePath = "Settings/ZodazadePath";
inline constexpr const char *kSqlProgramDir = "Settings/SqlProgramDir";
inline constexpr const char *kDefaultLogin = "Defaults/Login";
inline constexpr const char *kDefaultPassword = "Defaults/Password";

} // namespace morvante
