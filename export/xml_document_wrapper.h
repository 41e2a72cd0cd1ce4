#pragma once
// A small tree-building interface over the XML document model.
// The document wrapper owns the root wrapper and the DOM document; every node
// wrapper owns its child wrappers; no wrapper ever frees a DOM node.

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace tilor::exports {

class TDOMNodeWrapper {
 public:
  TDOMNodeWrapper(pugi::xml_document* AOwner, TDOMNodeWrapper* AParentNode);
  virtual ~TDOMNodeWrapper();
  TDOMNodeWrapper(const TDOMNodeWrapper&) = delete;
  TDOMNodeWrapper& operator=(const TDOMNodeWrapper&) = delete;

  TDOMNodeWrapper* AddChild(const std::string& ANodeName);
  void SetAttribute(const std::string& AttrName, const std::string& AValue);
  void SetChildValues(const std::string& ChildName, const std::string& AValue);
  int32_t NodeCount() const;
  // Throws std::out_of_range("Index out of bounds") outside 0 .. NodeCount() - 1.
  TDOMNodeWrapper* NodeByID(int32_t AIndex) const;
  TDOMNodeWrapper* NodeByName(const std::string& AName) const;

  pugi::xml_node DOMNode() const { return FDOMNode; }

 private:
  friend class TXMLDocumentWrapper;
  pugi::xml_node FDOMNode;                               // referenced
  std::vector<std::unique_ptr<TDOMNodeWrapper>> FNodes;  // owned
  pugi::xml_document* FXMLDocument;                      // referenced
  TDOMNodeWrapper* FParentNode;                          // referenced
};

class TXMLDocumentWrapper {
 public:
  TXMLDocumentWrapper() = default;
  virtual ~TXMLDocumentWrapper();
  TXMLDocumentWrapper(const TXMLDocumentWrapper&) = delete;
  TXMLDocumentWrapper& operator=(const TXMLDocumentWrapper&) = delete;

  void CreateXMLDocument(const std::string& ARootName);
  TDOMNodeWrapper* RootNode() const { return FRootNode.get(); }
  pugi::xml_document* XMLDocument() const { return FXMLDocument.get(); }

 private:
  std::unique_ptr<TDOMNodeWrapper> FRootNode;
  std::unique_ptr<pugi::xml_document> FXMLDocument;
};

}  // namespace tilor::exports
