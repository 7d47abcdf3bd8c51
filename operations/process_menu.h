#pragma once
// A menu operation: a one-shot command on the document run from a menu item
// or button. Each operation class has exactly one static instance that holds
// no state and lives for the whole run, so it is never deleted through this
// interface.
class MDocument;
class ViewContext;
struct EditOption;
struct EditCallbackInfo;

class ProcessMenu {
public:
    // Whether the operation can run on a selection of these totals; asked
    // when the item's menu opens.
    virtual bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces);
    // Runs the operation to its end and reports in the result record, which
    // the caller has reset.
    virtual void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) = 0;

protected:
    ~ProcessMenu() = default;
};

// The getter of an operation's single instance, made on the first call and
// kept for the run.
#define ZR_OPERATION_GETTER(Class)                                                                                     \
    ProcessMenu* Get##Class()                                                                                          \
    {                                                                                                                  \
        static Class instance;                                                                                         \
        return &instance;                                                                                              \
    }
