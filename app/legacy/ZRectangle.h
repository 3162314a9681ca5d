/*
 * Offers the ways to place and size a rectangle under one rule: edges and size change together.
 * The inline setters fill in the present values for what the caller leaves out and pass on to
 * moveTo, set or setEdges. Both fields are private and handed out by value or const reference, so
 * callers have to go through these methods.
 */
#pragma once

#include "app/legacy/ZPoint.h"
#include "app/legacy/ZSize.h"

// A rectangle of the old-version reader: four signed 16-bit edges and a
// size kept equal to (right - left, bottom - top). Stored as x, y, width
// and height.
class ZRectangle : public ZThing {
public:
    // The edges as a Windows RECT holds them.
    struct Edges {
        // The edges start at 0 like the size, so a default rectangle already keeps the rule and
        // counts as empty in unionWith.
        int16_t left = 0;
        int16_t top = 0;
        int16_t right = 0;
        int16_t bottom = 0;
    };

    static ZThing* createInstance();
    ZRectangle() = default;
    ZRectangle(int16_t X, int16_t Y, int16_t Width, int16_t Height);
    ZRectangle(const ZRectangle& Other);
    ZRectangle& operator=(const ZRectangle& Other);

    ZClass* getClass() const override;
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void set(int16_t X, int16_t Y, int16_t Width, int16_t Height);
    void get(int16_t& X, int16_t& Y, int16_t& Width, int16_t& Height) const;
    ZPoint getOrigin() const { return ZPoint(edges.left, edges.top); }
    const ZSize& getSize() const { return size; }
    // Moves, keeping the size.
    void moveTo(int16_t X, int16_t Y);
    // Moves the whole rectangle: edges 10 to 50 become 20 to 60 after setLeft(20).
    void setLeft(int16_t X) { moveTo(X, edges.top); }
    void setTop(int16_t Y) { moveTo(edges.left, Y); }
    // Resizes, keeping the origin.
    void setWidth(int16_t W) { set(edges.left, edges.top, W, size.getHeight()); }
    // The bottom edge gives way: top 10 and H 30 put it at 40.
    void setHeight(int16_t H) { set(edges.left, edges.top, size.getWidth(), H); }
    void setSize(int16_t W, int16_t H) { set(edges.left, edges.top, W, H); }
    void setSize(const ZSize& S) { setSize(S.getWidth(), S.getHeight()); }
    ZPoint getTopLeft() const { return ZPoint(edges.left, edges.top); }
    ZPoint getBottomRight() const { return ZPoint(edges.right, edges.bottom); }
    int16_t getLeft() const { return edges.left; }
    int16_t getTop() const { return edges.top; }
    int16_t getRight() const { return edges.right; }
    int16_t getBottom() const { return edges.bottom; }
    int16_t getWidth() const { return size.getWidth(); }
    int16_t getHeight() const { return size.getHeight(); }
    void setEdges(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom);
    void setFromRect(const Edges& R) { setEdges(R.left, R.top, R.right, R.bottom); }
    const Edges& getEdges() const { return edges; }

    void offset(int16_t DX, int16_t DY);
    void inset(int16_t DX, int16_t DY);
    // Turns the signs and lets inset do the work: 10 to 50 with DX 5 becomes 5 to 55.
    void outset(int16_t DX, int16_t DY) { inset(static_cast<int16_t>(-DX), static_cast<int16_t>(-DY)); }
    void centerIn(const ZRectangle& Other);
    bool contains(const ZPoint& P) const;
    bool intersects(const ZRectangle& Other) const;
    void unionWith(const ZRectangle& Other);
    void intersectWith(const ZRectangle& Other);
    bool operator==(const ZRectangle& Other) const;
    bool operator!=(const ZRectangle& Other) const { return !(*this == Other); }

private:
    // setEdges calls this once the edges are stored; new code that writes edges directly has to do
    // the same.
    void keepSize();

    Edges edges;
    // Derived from edges, never set on its own; getSize hands out a reference to it.
    ZSize size;
};
