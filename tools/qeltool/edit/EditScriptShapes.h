// The lines of an editing script that change the current object's transform
// and vertices and drive the vertex editor. The vertex editor lives beside a
// view of the script's own, attached to the document when a line first needs
// it, so that the document's vertex commands keep the editor in step.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CQELDoc;
class ScriptShapeView;

class ScriptShapes {
public:
    ScriptShapes(CQELDoc& document, FILE* report);
    ~ScriptShapes();

    // False when the line is none of these; otherwise `error` is empty when
    // the line ran, or says why it could not.
    bool RunLine(const std::vector<std::string>& words, std::string& error);
    // Closes an open vertex editor (asking its question) before the save.
    void Finish();

private:
    bool RunVertexEditorLine(const std::vector<std::string>& words, std::string& error);
    void AttachView();
    void PrintObject();

    CQELDoc& m_document;
    FILE* m_report;
    std::unique_ptr<ScriptShapeView> m_view;
};
