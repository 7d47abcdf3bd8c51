#pragma once
// The bulk part of the native document reader: a text vertex or face block
// is read whole, cut at line ends into chunks and parsed on the shared
// thread pool straight into the object's slots; the binary vertex records
// are converted the same way. The results are those of the line-at-a-time
// reader: the same records, the same error codes, the first damaged line in
// file order deciding the code.
#include <cstdint>
#include <cstdio>

class MObject;

// The lines from the stream's position up to the line that closes the block
// (its first token "}"); the stream is left at the start of that line.
// kZroOk, the code of the first damaged line, or kZroUnexpectedEnd when the
// file ends first. The stream must be seekable and fileEnd its size.
int ReadZroVertexLines(FILE* file, int64_t fileEnd, MObject* object);
// anyUid is set when a face carried a uid. materialCount: the materials a
// face may name.
int ReadZroFaceLines(FILE* file, int64_t fileEnd, MObject* object, int materialCount, bool& anyUid);
// count records of three little-endian floats.
int ReadZroVertexRecords(FILE* file, int64_t fileEnd, MObject* object, int count);

// The fewest lines (records) a chunk is given; smaller blocks are parsed on
// the calling thread. Tests lower it to cut small files into many chunks.
void SetZroChunkLines(int lines);
