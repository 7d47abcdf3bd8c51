/*
 * Renders one material ball on a worker thread and gives the image to the sink. The constructor
 * gathers the inputs, ThreadMain draws with them, and ContinueDrawing lets the renderer notice a
 * finish request between rows, so a stop still delivers the partly drawn image.
 */
#include "app/ball_draw_thread.h"

#include <cstring>

#include "image/dib_stream.h"
#include "image/material_ball.h"
#include "model/material.h"

TBallDrawThread::TBallDrawThread(int size, std::unique_ptr<MMaterial> material, const float direction[3],
                                 const float color[3], const float ambient[3], MBallMapSet maps,
                                 MBallImageSink* sink)
    : size(size), material(std::move(material)), maps(std::move(maps)), sink(sink)
{
    // The parameters are pointers to the caller's arrays, which may be gone while the thread runs,
    // hence the copies.
    for (int i = 0; i < 3; ++i) {
        this->direction[i] = direction[i];
        this->color[i] = color[i];
        this->ambient[i] = ambient[i];
    }
}

TBallDrawThread::~TBallDrawThread() = default;

bool TBallDrawThread::ContinueDrawing(int, void* thread)
{
    return !static_cast<TBallDrawThread*>(thread)->IsFinished();
}

void TBallDrawThread::ThreadMain()
{
    auto image = std::make_unique<DibStream>();
    if (!image->Create(size, size, 24))
        return;
    // Rows a stop leaves undrawn show the dialog's face colour.
    std::memset(image->GetBits(), 0xF0, image->GetImageSize());
    // BallMaps takes plain pointers; the maps member keeps the images alive during the drawing.
    // All three maps share one offset pair.
    BallMaps ballMaps;
    ballMaps.texture = maps.texture.get();
    ballMaps.alpha = maps.alpha.get();
    ballMaps.bump = maps.bump.get();
    ballMaps.textureU = ballMaps.alphaU = ballMaps.bumpU = maps.u;
    ballMaps.textureV = ballMaps.alphaV = ballMaps.bumpV = maps.v;
    const bool finished =
        DrawMaterialBall(image.get(), material.get(), direction, color, ambient, &ballMaps, ContinueDrawing, this);
    sink->BallImageReady(std::move(image), finished);
}
