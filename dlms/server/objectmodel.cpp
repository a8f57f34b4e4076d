#include "dlms/server/objectmodel.h"

#include <openssl/rand.h>

#include <cstdlib>

namespace dlms::server {

std::string LogicalNameText(const LogicalName& name)
{
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 0)
            text += '.';
        text += std::to_string(name[i]);
    }
    return text;
}

bool ParseLogicalName(const std::string& text, LogicalName& name)
{
    LogicalName parsed{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (i != 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        std::size_t start = pos;
        int value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            value = value * 10 + (text[pos++] - '0');
        if (pos == start || value > 255)
            return false;
        parsed[i] = static_cast<std::uint8_t>(value);
    }
    if (pos != text.size())
        return false;
    name = parsed;
    return true;
}

ObjectModel::~ObjectModel() = default;

std::vector<std::uint8_t> ObjectModel::NewChallenge(std::size_t length)
{
    std::vector<std::uint8_t> challenge(length);
    // A predictable challenge would let a recorded answer pass HLS; never fall back to rand().
    if (length != 0 && RAND_bytes(challenge.data(), static_cast<int>(length)) != 1)
        std::abort();
    return challenge;
}

}
