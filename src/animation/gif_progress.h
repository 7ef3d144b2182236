#pragma once

#include "animation/gif_image.h"

#include <exception>

// One progress run of an image: starts at 0 percent and ends at 100, or at 0 when an exception is
// passing. A null image reports nothing.
class TGIFProgressScope
{
public:
    TGIFProgressScope(const TGIFImage *image, const QString &message) : FImage(image), FMessage(message)
    {
        if (FImage)
            FImage->Progress(TProgressStage::psStarting, 0, FMessage);
    }
    ~TGIFProgressScope()
    {
        if (FImage)
            FImage->Progress(TProgressStage::psEnding, std::uncaught_exceptions() > FExceptions ? 0 : 100,
                             FMessage);
    }
    TGIFProgressScope(const TGIFProgressScope &) = delete;
    TGIFProgressScope &operator=(const TGIFProgressScope &) = delete;

private:
    const TGIFImage *FImage;
    QString FMessage;
    int FExceptions = std::uncaught_exceptions();
};
