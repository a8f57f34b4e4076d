#pragma once

// Which attribute of a captured object a profile column (or a push entry) carries, and which element
// of it (data index 0: the whole attribute).
class CGXDLMSCaptureObject {
public:
    CGXDLMSCaptureObject() = default;
    CGXDLMSCaptureObject(int attributeIndex, int dataIndex) : attributeIndex(attributeIndex), dataIndex(dataIndex) {}

    int GetAttributeIndex() const { return attributeIndex; }
    void SetAttributeIndex(int value) { attributeIndex = value; }
    int GetDataIndex() const { return dataIndex; }
    void SetDataIndex(int value) { dataIndex = value; }

private:
    int attributeIndex = 0;
    int dataIndex = 0;
};
