#pragma once
// MScene: the camera of one view pane. The document keeps one per view slot:
// the free perspective camera in slot 0 and the top, front and left views in
// slots 1 to 3. The camera itself (placement, projection, pane size) arrives
// with the scene classes' own work; the document relies on the identity of
// each scene and its change mark.

class MDocument;

class MScene {
public:
    // A new camera has never been drawn, so it starts out changed.
    explicit MScene(MDocument* owner) : document(owner), changed(true) {}
    MScene(const MScene&) = delete;
    MScene& operator=(const MScene&) = delete;
    virtual ~MScene() = default;

    // 0 perspective, 1 free orthographic, 2 top, 3 front, 4 left.
    virtual int GetSceneType() const { return 0; }
    // The fixed views look along the world axes and cannot be turned.
    virtual bool IsRotatable() const { return true; }

    MDocument* document;
    // Set by every camera change; cleared by MDocument::clearModified.
    bool changed;
};

class MOrthoScene : public MScene {
public:
    explicit MOrthoScene(MDocument* document) : MScene(document) {}
    int GetSceneType() const override { return 1; }
};

class MTopScene : public MOrthoScene {
public:
    explicit MTopScene(MDocument* document) : MOrthoScene(document) {}
    int GetSceneType() const override { return 2; }
    bool IsRotatable() const override { return false; }
};

class MFrontScene : public MOrthoScene {
public:
    explicit MFrontScene(MDocument* document) : MOrthoScene(document) {}
    int GetSceneType() const override { return 3; }
    bool IsRotatable() const override { return false; }
};

class MLeftScene : public MOrthoScene {
public:
    explicit MLeftScene(MDocument* document) : MOrthoScene(document) {}
    int GetSceneType() const override { return 4; }
    bool IsRotatable() const override { return false; }
};
