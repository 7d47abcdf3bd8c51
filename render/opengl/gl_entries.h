/*
 * Builds a struct of typed function pointers, and a compile-time count of them, from a single
 * macro list. The list produces no code by itself: its user passes a macro, which is expanded once
 * for each row. It is expanded here for the struct's fields and for the count, and GLLib::Bind
 * expands it again to look each name up and store the address in the field of that name. The
 * pointers start null, so a call through the table needs a successful Bind first, and OpenGL also
 * needs a current context on the calling thread.
 */
#pragma once
// The OpenGL 1.1 entry points the viewport renderer and the texture maps
// call, bound by name into one table per GLLib, then the display-list
// entries that replay the passes of unchanged objects. ZR_GL_ENTRIES lists
// them in loading order (the order of the log lines for missing ones) with
// their types, so the table, the loader and the tests' recording table come
// from one list.
#include <GL/gl.h>

#ifndef GL_BGR_EXT
// A pixel format argument: three components per pixel in the order blue, green, red. The guard
// lets a gl.h that already has the constant keep its own definition, and supplies it where the
// header stops at the 1.1 set.
#define GL_BGR_EXT 0x80E0
#endif
#ifndef GL_BGRA_EXT
// As above with a fourth component, alpha, last. The texture upload passes it as the format of the
// source texels while the internal format stays at 4 components, so choosing it over GL_RGBA
// changes how the bytes are read, not what the texture stores.
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_CONTEXT_LOST
// An error code newer than OpenGL 1.1, so an older gl.h may lack it. GLLib::EndPaint compares the
// results of glGetError with it and would not compile without a definition.
#define GL_CONTEXT_LOST 0x0507
#endif

// Each row hands X a name, a return type and an argument list. The list keeps its own parentheses
// so that its commas do not split it: (GLenum, GLuint) arrives as one macro argument. A signature
// must match the real entry exactly, because Bind casts the looked-up address to the field's type
// and nothing checks it afterwards. A new row also makes its entry mandatory: one name that is not
// found leaves GLLib::loaded false, and Enable then refuses. Every row but the last needs its
// trailing backslash, or the list ends early.
#define ZR_GL_ENTRIES(X)                                                                                    \
    X(glAccum, void, (GLenum, GLfloat))                                                                     \
    X(glAlphaFunc, void, (GLenum, GLclampf))                                                                \
    X(glBegin, void, (GLenum))                                                                              \
    X(glBindTexture, void, (GLenum, GLuint))                                                                \
    X(glBitmap, void, (GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*))               \
    X(glBlendFunc, void, (GLenum, GLenum))                                                                  \
    X(glClear, void, (GLbitfield))                                                                          \
    X(glClearAccum, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                             \
    X(glClearColor, void, (GLclampf, GLclampf, GLclampf, GLclampf))                                         \
    X(glColor3f, void, (GLfloat, GLfloat, GLfloat))                                                         \
    X(glColor4f, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                                \
    X(glColorMaterial, void, (GLenum, GLenum))                                                              \
    X(glColorPointer, void, (GLint, GLenum, GLsizei, const void*))                                          \
    X(glCullFace, void, (GLenum))                                                                           \
    X(glDeleteTextures, void, (GLsizei, const GLuint*))                                                     \
    X(glDepthFunc, void, (GLenum))                                                                          \
    X(glDisable, void, (GLenum))                                                                            \
    X(glDisableClientState, void, (GLenum))                                                                 \
    X(glDrawArrays, void, (GLenum, GLint, GLsizei))                                                         \
    X(glDrawPixels, void, (GLsizei, GLsizei, GLenum, GLenum, const void*))                                  \
    X(glEnable, void, (GLenum))                                                                             \
    X(glEnableClientState, void, (GLenum))                                                                  \
    X(glEnd, void, ())                                                                                      \
    X(glFinish, void, ())                                                                                   \
    X(glFlush, void, ())                                                                                    \
    X(glFrustum, void, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))                        \
    X(glGetString, const GLubyte*, (GLenum))                                                                \
    X(glGenTextures, void, (GLsizei, GLuint*))                                                              \
    X(glGetError, GLenum, ())                                                                               \
    X(glGetFloatv, void, (GLenum, GLfloat*))                                                                \
    X(glGetIntegerv, void, (GLenum, GLint*))                                                                \
    X(glGetMaterialfv, void, (GLenum, GLenum, GLfloat*))                                                    \
    X(glIsTexture, GLboolean, (GLuint))                                                                     \
    X(glLightf, void, (GLenum, GLenum, GLfloat))                                                            \
    X(glLightfv, void, (GLenum, GLenum, const GLfloat*))                                                    \
    X(glLightModelfv, void, (GLenum, const GLfloat*))                                                       \
    X(glLightModeli, void, (GLenum, GLint))                                                                 \
    X(glLoadIdentity, void, ())                                                                             \
    X(glLoadMatrixf, void, (const GLfloat*))                                                                \
    X(glMultMatrixf, void, (const GLfloat*))                                                                \
    X(glMaterialf, void, (GLenum, GLenum, GLfloat))                                                         \
    X(glMaterialfv, void, (GLenum, GLenum, const GLfloat*))                                                 \
    X(glMatrixMode, void, (GLenum))                                                                         \
    X(glNormal3f, void, (GLfloat, GLfloat, GLfloat))                                                        \
    X(glNormalPointer, void, (GLenum, GLsizei, const void*))                                                \
    X(glOrtho, void, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))                          \
    X(glPixelMapfv, void, (GLenum, GLsizei, const GLfloat*))                                                \
    X(glPixelTransferf, void, (GLenum, GLfloat))                                                            \
    X(glPixelTransferi, void, (GLenum, GLint))                                                              \
    X(glPixelStorei, void, (GLenum, GLint))                                                                 \
    X(glPixelZoom, void, (GLfloat, GLfloat))                                                                \
    X(glPushMatrix, void, ())                                                                               \
    X(glPointSize, void, (GLfloat))                                                                         \
    X(glPolygonOffset, void, (GLfloat, GLfloat))                                                            \
    X(glPopMatrix, void, ())                                                                                \
    X(glRasterPos2i, void, (GLint, GLint))                                                                  \
    X(glRasterPos2f, void, (GLfloat, GLfloat))                                                              \
    X(glRasterPos3f, void, (GLfloat, GLfloat, GLfloat))                                                     \
    X(glScalef, void, (GLfloat, GLfloat, GLfloat))                                                          \
    X(glShadeModel, void, (GLenum))                                                                         \
    X(glTexCoord2f, void, (GLfloat, GLfloat))                                                               \
    X(glTexCoordPointer, void, (GLint, GLenum, GLsizei, const void*))                                       \
    X(glTexEnvi, void, (GLenum, GLenum, GLint))                                                             \
    X(glTexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))     \
    X(glTexParameteri, void, (GLenum, GLenum, GLint))                                                       \
    X(glTexSubImage2D, void, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))  \
    X(glTranslatef, void, (GLfloat, GLfloat, GLfloat))                                                      \
    X(glVertex3d, void, (GLdouble, GLdouble, GLdouble))                                                     \
    X(glVertex3f, void, (GLfloat, GLfloat, GLfloat))                                                        \
    X(glVertex4d, void, (GLdouble, GLdouble, GLdouble, GLdouble))                                           \
    X(glVertex4f, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                               \
    X(glVertexPointer, void, (GLint, GLenum, GLsizei, const void*))                                         \
    X(glViewport, void, (GLint, GLint, GLsizei, GLsizei))                                                   \
    X(glCallList, void, (GLuint))                                                                           \
    X(glDeleteLists, void, (GLuint, GLsizei))                                                               \
    X(glEndList, void, ())                                                                                  \
    X(glGenLists, GLuint, (GLsizei))                                                                        \
    X(glNewList, void, (GLuint, GLenum))

// The table: one pointer per entry, named as the entry.
struct GLEntries {
#define ZR_GL_ENTRY_FIELD(name, ret, args) ret(GLAPIENTRY* name) args = nullptr;
    // The null initialisers matter when the library cannot be loaded: the GLLib constructor then
    // returns before Bind, and the whole table stays null instead of holding random addresses.
    ZR_GL_ENTRIES(ZR_GL_ENTRY_FIELD)
#undef ZR_GL_ENTRY_FIELD
};

// Counts a row by adding one and ignores all three of its parts, so the signatures have no effect
// on the total.
#define ZR_GL_ENTRY_COUNT_ONE(name, ret, args) +1
// Expands to 0 +1 +1 and so on, one term for each row; the leading 0 keeps the expression valid
// even for an empty list. Being inline, the constant is a single object however many sources
// include the header.
inline constexpr int kGLEntryCount = 0 ZR_GL_ENTRIES(ZR_GL_ENTRY_COUNT_ONE);
#undef ZR_GL_ENTRY_COUNT_ONE
// Stops the build when a row is added or removed until the number here is changed too, which makes
// a change of the table a deliberate act. The five display-list entries are the rows from
// glCallList to glNewList at the end of the list.
static_assert(kGLEntryCount == 78, "the 73 drawing entries and the 5 display-list ones");
