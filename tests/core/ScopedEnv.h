#pragma once
// Sets (or, with a null value, removes) an environment variable for the life
// of the object and puts back what was there before.
#include <cstdlib>
#include <optional>
#include <string>

namespace coretest {

class CScopedEnv {
public:
    CScopedEnv(const char* name, const char* value) : m_strName(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv()
    {
        if (m_Old)
            setenv(m_strName.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_strName.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_strName;
    std::optional<std::string> m_Old;
};

} // namespace coretest
