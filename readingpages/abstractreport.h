#pragma once

// The base of every export of a page.
class AbstractReport
{
public:
    virtual ~AbstractReport() = default;
};
