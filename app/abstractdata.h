#pragma once

#include "app/appsettings.h"

// A settings store: fills a whole AppSettings from its medium and writes a whole one back.
// Neither call fails outwards; a store that cannot read leaves the defaults in the record.
class AbstractData
{
public:
    virtual ~AbstractData() = default;
    virtual void read(AppSettings& settings) = 0;
    virtual void write(AppSettings& settings) = 0;
};
