/*
 * Positions and texts pile up in call order, while a new SetRange overwrites the last one.
 */
#pragma once
// Records what an operation shows in its progress window.
#include <string>
#include <vector>

#include "platform/progress.h"

class FakeProgress : public MProgress {
public:
    void SetRange(int min, int max) override
    {
        minimum = min;
        maximum = max;
    }
    // Stored as given, even outside minimum to maximum.
    void SetPosition(int value) override { positions.push_back(value); }
    void SetText(const std::wstring& value) override { texts.push_back(value); }
    void Close() override { ++closes; }

    int minimum = 0;
    int maximum = 0;
    std::vector<int> positions;
    std::vector<std::wstring> texts;
    // A count, so a second Close shows as 2.
    int closes = 0;
};
