#pragma once

class AbstractResult;

// A page that shows results; the result stays owned by its sender.
class ResultHandler
{
public:
    virtual ~ResultHandler() = default;
    virtual void setResult(AbstractResult* result) = 0;
};
