#pragma once

#include "app/programdirectory.h"

// Points the program at another data directory for one scope.
class ProgramDirectoryOverride
{
public:
    explicit ProgramDirectoryOverride(const QString &directory) { quillet::setProgramDirectory(directory); }
    ~ProgramDirectoryOverride() { quillet::setProgramDirectory({}); }
    ProgramDirectoryOverride(const ProgramDirectoryOverride &) = delete;
    ProgramDirectoryOverride &operator=(const ProgramDirectoryOverride &) = delete;
};
