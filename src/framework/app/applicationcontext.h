#pragma once

// What main hands to the application's init; the application owns it from then on. Each kind of application
// has its own context with what its init needs.
class ApplicationContext
{
public:
    virtual ~ApplicationContext() = default;
};
