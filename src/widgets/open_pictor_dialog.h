#pragma once

#include <QString>

class QImage;
class QWidget;

// The picture open dialog of the editor ("OpenPictorDialog1"): the picture kinds a user may pick,
// matched in any case of their extensions, and a preview of the picture under the cursor. Run
// through TDialogRunner; the file chosen, empty when cancelled.
QString ExecuteOpenPictorDialog(QWidget *parent);

// Its filter, in the file dialog's form ("All graphics (*.jpg *.jpeg ...)" and one entry a kind).
QString OpenPictorDialogFilter();

// The preview: the picture of the file, as the program reads it, scaled down into a square of
// edge pixels. A null image for a file that is no readable picture.
QImage OpenPictorPreview(const QString &fileName, int edge);
