#pragma once
// The texts posted to the error log's queue since a mark (no log window is
// attached in the storage tests).
#include <cstddef>
#include <string>
#include <vector>

#include "core/Logger.h"

namespace halden::test {

class CPostWatch {
public:
    CPostWatch() : m_nMark(GetLogger()->GetQueue().size()) {}
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> texts;
        const auto& queue = GetLogger()->GetQueue();
        for (std::size_t i = m_nMark; i < queue.size(); ++i)
            texts.push_back(queue[i].ToUtf8());
        return texts;
    }
    std::size_t Count() const { return GetLogger()->GetQueue().size() - m_nMark; }
    bool AnyContains(const std::string& part) const
    {
        for (const std::string& text : Posted()) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    std::size_t m_nMark;
};

} // namespace halden::test
