#pragma once
// Rows of a picture handed out in ascending order to a set of workers. Every
// row is computed by one worker from its own working state, so the picture
// does not depend on how many workers there are.
#include <functional>

// The number of workers for a count of 0: one per core.
int RenderWorkerCount(int requested);

// rowTask(row, worker) for rows 0 .. count - 1, worker in 0 .. workers - 1.
// With beforeRow, the calling thread calls it before handing out each row
// and stops handing out at the first false; the rows handed out are finished
// either way. True when every row was handed out. A task that throws stops
// the hand-out; the exception is rethrown here once the workers have ended.
bool DispatchRows(int count, int workers, const std::function<bool(int)>& beforeRow,
                  const std::function<void(int row, int worker)>& rowTask);
