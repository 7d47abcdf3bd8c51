/*
 * One list macro holds the name, return type and parameters of each OpenGL function, and is
 * expanded twice: here to declare the fields of the table, and in Bind to look up and assign them.
 * A function added to the list therefore gets its field and its lookup together. The fields start
 * null, and Bind must have returned true before they are called through. The table is nothing but
 * function pointers, so a copy of a bound table works like the first, as long as the library the
 * pointers lead into stays loaded.
 */
#pragma once
// The OpenGL 3.3 core entry points the Direct3D 9 layer draws with, bound by
// name from the system's OpenGL library into one table per back end.
#include <GL/gl.h>
#include <GL/glext.h>

// Each row hands X a name, a return type and a parameter list. The list keeps its own parentheses
// so that its commas do not split it into more macro arguments. Rows have no separator, so X must
// supply its own semicolon, and every row but the last needs the trailing backslash. The name is
// also the string looked up, so it must be spelled as the library exports it. Bind casts to the
// signature written here without checking it, so a wrong one compiles and fails only at the call.
#define ZR_GL33_ENTRIES(X)                                                                                  \
    X(glActiveTexture, void, (GLenum))                                                                      \
    X(glAttachShader, void, (GLuint, GLuint))                                                               \
    X(glBindAttribLocation, void, (GLuint, GLuint, const GLchar*))                                          \
    X(glBindBuffer, void, (GLenum, GLuint))                                                                 \
    X(glBindFragDataLocation, void, (GLuint, GLuint, const GLchar*))                                        \
    X(glBindTexture, void, (GLenum, GLuint))                                                                \
    X(glBindVertexArray, void, (GLuint))                                                                    \
    X(glBlendFunc, void, (GLenum, GLenum))                                                                  \
    X(glBufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                                        \
    X(glBufferSubData, void, (GLenum, GLintptr, GLsizeiptr, const void*))                                    \
    X(glClear, void, (GLbitfield))                                                                          \
    X(glClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                             \
    X(glClearDepth, void, (GLdouble))                                                                       \
    X(glCompileShader, void, (GLuint))                                                                      \
    X(glCreateProgram, GLuint, ())                                                                          \
    X(glCreateShader, GLuint, (GLenum))                                                                     \
    X(glCullFace, void, (GLenum))                                                                           \
    X(glDeleteBuffers, void, (GLsizei, const GLuint*))                                                      \
    X(glDeleteProgram, void, (GLuint))                                                                      \
    X(glDeleteShader, void, (GLuint))                                                                       \
    X(glDeleteTextures, void, (GLsizei, const GLuint*))                                                     \
    X(glDeleteVertexArrays, void, (GLsizei, const GLuint*))                                                 \
    X(glDepthFunc, void, (GLenum))                                                                          \
    X(glDepthMask, void, (GLboolean))                                                                       \
    X(glDisable, void, (GLenum))                                                                            \
    X(glDisableVertexAttribArray, void, (GLuint))                                                           \
    X(glDrawArrays, void, (GLenum, GLint, GLsizei))                                                         \
    X(glDrawElements, void, (GLenum, GLsizei, GLenum, const void*))                                         \
    X(glEnable, void, (GLenum))                                                                             \
    X(glEnableVertexAttribArray, void, (GLuint))                                                            \
    X(glFlush, void, ())                                                                                    \
    X(glFrontFace, void, (GLenum))                                                                          \
    X(glGenBuffers, void, (GLsizei, GLuint*))                                                               \
    X(glGenTextures, void, (GLsizei, GLuint*))                                                              \
    X(glGenVertexArrays, void, (GLsizei, GLuint*))                                                          \
    X(glGetIntegerv, void, (GLenum, GLint*))                                                                \
    X(glGetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                      \
    X(glGetProgramiv, void, (GLuint, GLenum, GLint*))                                                       \
    X(glGetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                       \
    X(glGetShaderiv, void, (GLuint, GLenum, GLint*))                                                        \
    X(glGetString, const GLubyte*, (GLenum))                                                                \
    X(glGetUniformLocation, GLint, (GLuint, const GLchar*))                                                 \
    X(glLinkProgram, void, (GLuint))                                                                        \
    X(glPixelStorei, void, (GLenum, GLint))                                                                 \
    X(glShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                          \
    X(glTexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))     \
    X(glTexParameteri, void, (GLenum, GLenum, GLint))                                                       \
    X(glUniform1f, void, (GLint, GLfloat))                                                                  \
    X(glUniform1i, void, (GLint, GLint))                                                                    \
    X(glUniform4fv, void, (GLint, GLsizei, const GLfloat*))                                                 \
    X(glUniformMatrix4fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))                                \
    X(glUseProgram, void, (GLuint))                                                                         \
    X(glVertexAttrib4f, void, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))                                 \
    X(glVertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                \
    X(glViewport, void, (GLint, GLint, GLsizei, GLsizei))

// The fields bear the names of the OpenGL functions themselves, so inside a member function a
// plain glClear means the field, not the function gl.h declares. Bind relies on this when it
// assigns to the bare name.
struct GL33Entries {
// The row for glClear becomes void(GLAPIENTRY* glClear)(GLbitfield) = nullptr. GLAPIENTRY carries
// the platform's calling convention, which a pointer has to share with the function it calls.
#define ZR_GL33_ENTRY_FIELD(name, ret, args) ret(GLAPIENTRY* name) args = nullptr;
    ZR_GL33_ENTRIES(ZR_GL33_ENTRY_FIELD)
#undef ZR_GL33_ENTRY_FIELD

    // Every entry from the system's OpenGL library, or from getProc when it
    // is given (a context of another library); false when one is missing
    // (the table is then not to be used).
    using GetProc = void* (*)(const char* name);
    // A given getProc is the sole source: a name it does not know is not tried in the system
    // library. All rows are required, so listing a function that some systems lack makes Bind
    // return false there, even if that function would never be called. With neither a library nor
    // getProc it returns before touching the fields; otherwise each field is overwritten, with
    // null for a missing entry, so a failed second call can spoil a table that was good.
    bool Bind(GetProc getProc = nullptr);
};
