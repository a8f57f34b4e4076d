#pragma once

#include "app/appsettings.h"

// A settings store: fills a whole AppSettings from its medium and writes a whole one back.
// A store that cannot read leaves the defaults in the record; a write that did not store the record
// returns false.
class AbstractData
{
public:
    virtual ~AbstractData() = default;
    virtual void read(AppSettings& settings) = 0;
    virtual bool write(AppSettings& settings) = 0;
};
