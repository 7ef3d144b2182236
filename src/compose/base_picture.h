#pragma once

class TPropGridModel;

// What a picture that becomes the base's fill does to the other base rows. The picture itself goes
// to Btn_Fill_Image by the caller; these functions touch only the rows they name, and a row that is
// missing is passed over.

// A picture file loaded into the base: the base becomes a rectangle without bevel, so that the
// picture shows as it is; the fill style stays what the user chose.
void BasePictureLoaded(TPropGridModel &base);

// Whether the base already fills with its picture (Btn_Fill_Style "Graphic", any case).
bool BaseFillIsGraphic(const TPropGridModel &base);

// "Flatten button features so that image is now the button?" answered Yes: a plain rectangle of
// the picture's size, without outline, shadow and bevel, filled with the picture.
void FlattenBaseToPicture(TPropGridModel &base, int width, int height);
