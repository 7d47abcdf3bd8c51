/* What the tests' plug-in saw and does, shared by the plug-in (C) and the
 * tests (C++). */
#ifndef ZRT_STATE_H
#define ZRT_STATE_H

#include "plugin/zrplugin.h"

typedef struct ZrtState {
    int inits;
    int events[256];
    int eventCount;
    /* The result ZROnEvent gives, by event code. */
    int eventResult[256];
    int lastActive;
    int lastButtonState;
    int lastX;
    int lastY;
    int lastWheel;
    int lastKey;
    intptr_t lastScene;
    ZRDocument lastDocument;
    int entryCalls;
    int lastIndex;
    /* Event 202: 0 adds nothing, 1 a child element, 2 an attribute only. */
    int xmlMode;
    ZRXmlElement lastElement;
    /* What the create entry made and keeps. */
    ZRObject keptObject;
    ZRMaterial keptMaterial;
    ZRScene keptScene;
    ZRDocument keptDocument;
    /* Message 103 seen. */
    int messages;
    /* Message 301 is sent from the left button's release. */
    int commitOnRelease;
    /* The edge cases the create entry's second plug-in checks from C: how
     * many it checked, and the line of the first that failed (0 none). */
    int checked;
    int firstFailedLine;
} ZrtState;

#endif
