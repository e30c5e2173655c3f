#pragma once

// One row of an effect's parameter table as a host sees it, for the tests that check every row.
struct ParameterShape
{
    int index;
    const char* name;
    bool discrete;
    int steps;
    float defaultValue;
};
