#pragma once

#include <cctype>
#include <string>

// A table case's name for GoogleTest, which takes letters and digits only:
// those of the case's `what`, "a short line" as "ashortline".
struct CaseName {
    template <typename Info>
    std::string operator()(const Info &info) const
    {
        std::string name;
        for (const char *c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    }
};
