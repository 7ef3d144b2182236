#pragma once

#include "imageio/io_params.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TPictorMView;

// Loads all frames of a file into a multi-image view: the frames of a GIF each composed as a
// viewer shows it, the pages of a TIFF, the frames of an AVI video, one picture of anything else.
// It keeps one parameter record per image of the view, in step with the view's insertions and
// deletions.
class TPictorMIO
{
public:
    TPictorMIO() = default;
    ~TPictorMIO();
    TPictorMIO(const TPictorMIO &) = delete;
    TPictorMIO &operator=(const TPictorMIO &) = delete;

    TPictorMView *AttachedMView() const { return FView; }
    // Registers with the view and grows the records to its image count; nullptr detaches.
    void SetAttachedMView(TPictorMView *view);

    // Loads every frame of the file into the attached view from its selected index (0 when none).
    // Aborting tells afterwards whether something went wrong: the frames read before the failure
    // stay in the view, and ErrorText says what happened.
    void LoadFramesFromFile(const QString &fileName);

    // The record of image i; nullptr outside the list.
    TIOParamsVals *Params(int i);
    int ParamsCount() const { return int(FParams.size()); }

    bool Aborting() const { return FAborting; }
    void SetAborting(bool value) { FAborting = value; }
    const QString &ErrorText() const { return FErrorText; }

    // Percentages while loading; set it, or the view's handler is taken when attaching.
    std::function<void(int percent)> OnProgress;

    // What the view tells its loaders.
    void ViewImageInserted(int index);
    void ViewImageDeleted(int index);
    void ViewCleared();
    void ViewDestroyed();

private:
    void LoadGifFrames(const QString &fileName);
    void LoadTiffPages(const QString &fileName);
    void LoadVideoFrames(const QString &fileName);
    void LoadSingleImage(const QString &fileName, int index);
    void Fail(const QString &reason);
    int InsertionStart() const;
    void Progress(int percent);

    TPictorMView *FView = nullptr;
    std::vector<std::unique_ptr<TIOParamsVals>> FParams;
    bool FAborting = false;
    QString FErrorText;
};
