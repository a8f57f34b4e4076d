#pragma once

// A page whose data can be exported.
class Report
{
public:
    virtual ~Report() = default;
    virtual void report() = 0;
};
