/*
 * Defines the accessors through which the operations reach their dialogs, one shared dialog object
 * for each record of values.
 */
#include "operations/operation_dialogs.h"

// The static is built on the first call and returned by reference from then on, so a form
// installed through one call is still there when an operation runs the dialog.
#define ZR_DIALOG_GETTER(Name, Values)                                                                                 \
    MToolDialog<Values>& Name()                                                                                        \
    {                                                                                                                  \
        static MToolDialog<Values> dialog;                                                                             \
        return dialog;                                                                                                 \
    }

ZR_DIALOG_GETTER(MirrorDialog, MMirrorValues)
ZR_DIALOG_GETTER(FlattenDialog, MFlattenValues)
ZR_DIALOG_GETTER(RoundDialog, MRoundValues)
ZR_DIALOG_GETTER(FreezeDialog, MFreezeValues)
ZR_DIALOG_GETTER(ShiftPosDialog, MShiftPosValues)
ZR_DIALOG_GETTER(JoinNearVertexDialog, MJoinNearValues)
ZR_DIALOG_GETTER(AlignVertexDialog, MAlignVertexValues)
