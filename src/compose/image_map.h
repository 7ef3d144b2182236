#pragma once

#include <QString>
#include <QStringList>

// The image map of a frame, built while the frame is composed: a head line, one area per linked
// object (the topmost first), the base's default area, the end of the map and the image tag.
//
//   <MAP NAME="nav">
//   <AREA SHAPE="RECT"  COORDS="10,5,70,25" HREF="page.htm">      (left, top, right, bottom)
//   <AREA SHAPE="DEFAULT" COORDS="0,0,200,60" HREF="home.htm">    (left, top, width, height)
//   </MAP>
//   <IMG SRC="" ALT="" WIDTH="200" HEIGHT="60" USEMAP="#nav" BORDER="">
//
// The export fills in SRC and BORDER when it writes the map beside an image.
class TImageMapBuilder
{
public:
    // Starts a new map: the head line alone.
    void Start(const QString &mapName);
    // The area of a linked object; objects are added from the lowest to the topmost, and each new
    // area goes directly after the head line. Nothing for an empty link.
    void AddObjectArea(int left, int top, int width, int height, const QString &hint);
    // The base's default area, after every object area.
    void AddBaseArea(int left, int top, int width, int height, const QString &hint);
    // Closes the map and adds the image tag for a base of width x height.
    void Finish(int width, int height);
    const QStringList &Lines() const { return FLines; }

private:
    QString FMapName;
    QStringList FLines;
    QStringList FBaseAreas;
};

// A link as it goes into HREF: trimmed; taken as it stands when it starts with a double quote;
// otherwise the address (up to the first blank) is put in double quotes and what follows it
// (a TARGET, say) comes after unchanged.
QString QuoteMapLink(const QString &hint);
// The map name as it may stand inside a double-quoted attribute.
QString MapNameAttribute(const QString &mapName);
