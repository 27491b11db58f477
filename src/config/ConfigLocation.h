#pragma once

#include <QString>

/// Where the configuration record finds its files.
namespace ConfigLocation {

/// The folder of the loaded tarnex library, found through the dynamic loader.
QString libraryFolder();

/// The configuration file for a library in libraryFolder: its seal.ini when that exists (in any letter
/// case), otherwise [SYSTEM] INITCFG of CONVERT.INI in the system folder, otherwise SEAL.INI in the system
/// folder. Always a full path.
QString configFileFor(const QString &libraryFolder);

/// USERPROFILE when set, otherwise the home folder.
QString userProfile();

} // namespace ConfigLocation
