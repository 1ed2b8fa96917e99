#pragma once

#include <QString>

namespace quillet {

// The directory holding the program's data files (forms, start image, icon).
// Data files are never looked up in the working directory.
//
// Found once, from the executable's own directory: that directory itself when
// the data files lie beside the executable (the build tree), else
// ../share/quillet relative to it (an installed program).
QString programDirectory();

// The lookup rule above, for a given executable directory. Pure, so it can be
// checked against any layout.
QString locateProgramDirectory(const QString &executableDirectory);

// Full path of a data file in the program's directory.
QString programFile(const QString &fileName);

// Points the program at another data directory; an empty path restores the
// lookup rule. For tests and for embedding the widgets elsewhere.
void setProgramDirectory(const QString &directory);

} // namespace quillet
