#pragma once
// What the main window asks of the texture paint window, which installs
// itself here when it is made: binding its three channels (texture, alpha,
// bump) to the current material's maps.
class MPaintWindowLink {
public:
    virtual void AttachMaterialImages(bool flag) = 0;

protected:
    ~MPaintWindowLink() = default;
};
