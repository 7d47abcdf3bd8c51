#pragma once
// Whether the key of one shortcut-table item is used elsewhere, and on which
// level: the tool-local lists (commandModes) form one level, every other
// list the other.
class MKeyInfo;

enum MDuplicateState {
    kDuplicateNone,       // no key, or no other item has it
    kDuplicateSameLevel,  // two or more items of the other level carry it
    kDuplicateOtherLevel, // the other uses lie on the tool-local level
};

MDuplicateState GetDuplicateState(const MKeyInfo& keys, int list, int item);
