/*
 * Tests the wrapper tree that sits on top of a pugi document: creating the root, adding children,
 * attributes and text elements, and looking children up by index or name. The fixture starts each
 * of its tests with an empty kml root, and many tests compare the serialized text as well, so that
 * wrappers and underlying nodes are seen to agree. The lifetime tests make their own wrapper, to
 * cover a document that was never created or whose creation failed.
 */
#include "export/xml_document_wrapper.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

class ExportXmlDocumentWrapper : public ::testing::Test {
 protected:
  ExportXmlDocumentWrapper() {
    wrapper_.CreateXMLDocument("kml");
    // The document has to be created first; until then RootNode() returns null.
    root_ = wrapper_.RootNode();
  }

  std::string Written() const { return SerializeXml(*wrapper_.XMLDocument()); }

  TXMLDocumentWrapper wrapper_;
  // Borrowed from wrapper_, which releases the whole tree; the tests never delete a node wrapper.
  TDOMNodeWrapper* root_ = nullptr;
};

void ExpectIndexOutOfBounds(const TDOMNodeWrapper& node, int32_t index) {
  try {
    node.NodeByID(index);
    // Reached only when NodeByID returns. An exception of another type passes the handler below
    // and fails the test as well.
    ADD_FAILURE() << "no error for index " << index;
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Index out of bounds") << index;
  }
}

TEST_F(ExportXmlDocumentWrapper, CreateXMLDocumentMakesTheDocumentElement) {
  ASSERT_NE(root_, nullptr);
  // pugi node handles compare by the node they refer to, so this checks identity, not equal names.
  EXPECT_EQ(root_->DOMNode(), wrapper_.XMLDocument()->document_element());
  EXPECT_STREQ(root_->DOMNode().name(), "kml");
  EXPECT_EQ(root_->NodeCount(), 0);
  EXPECT_EQ(Written(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml/>\n");
}

TEST_F(ExportXmlDocumentWrapper, NodeByIDOutsideTheChildrenRaises) {
  ExpectIndexOutOfBounds(*root_, 0);
  TDOMNodeWrapper* first = root_->AddChild("Folder");
  TDOMNodeWrapper* second = root_->AddChild("Folder");
  EXPECT_EQ(root_->NodeByID(0), first);
  EXPECT_EQ(root_->NodeByID(1), second);
  ExpectIndexOutOfBounds(*root_, -1);
  // NodeCount() is 2 here, so this is the first index past the end; the valid ones are 0 and 1.
  ExpectIndexOutOfBounds(*root_, root_->NodeCount());
  // The smallest value is where index arithmetic such as index - 1 would overflow.
  ExpectIndexOutOfBounds(*root_, INT32_MIN);
  EXPECT_EQ(root_->NodeCount(), 2);
}

TEST_F(ExportXmlDocumentWrapper, ChildValuesGetNoWrapper) {
  TDOMNodeWrapper* point = root_->AddChild("Point");
  root_->SetChildValues("name", "A");

  // The document now has two child elements, but only the one made by AddChild counts and can be
  // found by name. The element from SetChildValues shows up in the text alone.
  EXPECT_EQ(root_->NodeCount(), 1);
  EXPECT_EQ(root_->NodeByName("Point"), point);
  EXPECT_EQ(root_->NodeByName("name"), nullptr);
  EXPECT_EQ(Written(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml>\n"
            "  <Point/>\n"
            "  <name>A</name>\n"
            "</kml>\n");
}

TEST_F(ExportXmlDocumentWrapper, NodeByNameFindsTheFirstExactMatch) {
  TDOMNodeWrapper* first = root_->AddChild("Point");
  TDOMNodeWrapper* second = root_->AddChild("Point");
  // Different values tell the two equally named elements apart in the written text.
  first->SetChildValues("n", "1");
  second->SetChildValues("n", "2");

  EXPECT_NE(first, second);
  EXPECT_EQ(root_->NodeByName("Point"), first);
  // The match is case-sensitive and covers the whole name: neither another case, nor a prefix, nor
  // an empty name finds "Point".
  EXPECT_EQ(root_->NodeByName("point"), nullptr);
  EXPECT_EQ(root_->NodeByName("Poin"), nullptr);
  EXPECT_EQ(root_->NodeByName(""), nullptr);
  EXPECT_EQ(Written(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml>\n"
            "  <Point>\n"
            "    <n>1</n>\n"
            "  </Point>\n"
            "  <Point>\n"
            "    <n>2</n>\n"
            "  </Point>\n"
            "</kml>\n");
}

TEST_F(ExportXmlDocumentWrapper, RepeatedAttributeKeepsItsPlaceAndTakesTheNewValue) {
  root_->SetAttribute("xmlns", "first");
  root_->SetAttribute("xmlns:gx", "gx");
  // Setting a name again must overwrite its value in place; XML does not allow the same attribute
  // twice on one element.
  root_->SetAttribute("xmlns", "second");
  root_->SetAttribute("xmlns:atom", "atom");

  EXPECT_EQ(Written(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml xmlns=\"second\" xmlns:gx=\"gx\" xmlns:atom=\"atom\"/>\n");
}

TEST_F(ExportXmlDocumentWrapper, SetChildValuesAlwaysAppendsOneTextNode) {
  // An empty value still gets a text node, which is why the serializer writes <name></name> here,
  // whereas an element without children becomes <Folder/>. The second call with the same name
  // appends another element and does not replace the first.
  root_->SetChildValues("name", "");
  root_->SetChildValues("name", "B");

  const pugi::xml_node empty = root_->DOMNode().first_child();
  ASSERT_EQ(empty.type(), pugi::node_element);
  ASSERT_EQ(empty.first_child().type(), pugi::node_pcdata);
  EXPECT_STREQ(empty.first_child().value(), "");
  EXPECT_FALSE(empty.first_child().next_sibling());
  EXPECT_EQ(Written(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml>\n"
            "  <name></name>\n"
            "  <name>B</name>\n"
            "</kml>\n");
}

TEST_F(ExportXmlDocumentWrapper, InvalidNamesRaiseAndKeepEarlierNodes) {
  TDOMNodeWrapper* folder = root_->AddChild("Folder");
  folder->SetAttribute("id", "f");

  // An XML name may not be empty, start with a digit, or contain a blank or angle brackets.
  EXPECT_THROW(folder->AddChild("1st"), std::invalid_argument);
  EXPECT_THROW(folder->AddChild(""), std::invalid_argument);
  EXPECT_THROW(folder->SetAttribute("a b", "x"), std::invalid_argument);
  EXPECT_THROW(folder->SetChildValues("<name>", "x"), std::invalid_argument);

  // The name has to be checked before anything is attached: a node added first would remain in the
  // folder after the exception.
  EXPECT_EQ(folder->NodeCount(), 0);
  EXPECT_EQ(Written(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml>\n"
            "  <Folder id=\"f\"/>\n"
            "</kml>\n");
}

TEST(ExportXmlDocumentWrapperLifetime, InvalidRootNameCreatesNothing) {
  TXMLDocumentWrapper wrapper;
  EXPECT_THROW(wrapper.CreateXMLDocument("a&b"), std::invalid_argument);
  // After the refused name the wrapper is in the same state as one for which no document was ever
  // created.
  EXPECT_EQ(wrapper.RootNode(), nullptr);
  EXPECT_EQ(wrapper.XMLDocument(), nullptr);
}

TEST(ExportXmlDocumentWrapperLifetime, WrapperWithoutDocumentIsReleasedWithoutError) {
  // The braces end the wrapper's life inside the checked statement, so its destructor runs there
  // too.
  EXPECT_NO_THROW({
    TXMLDocumentWrapper wrapper;
    EXPECT_EQ(wrapper.RootNode(), nullptr);
    EXPECT_EQ(wrapper.XMLDocument(), nullptr);
  });
}

TEST(ExportXmlDocumentWrapperLifetime, AddChildNestsElementsUnderTheirParent) {
  TXMLDocumentWrapper wrapper;
  wrapper.CreateXMLDocument("kml");
  TDOMNodeWrapper* folder = wrapper.RootNode()->AddChild("Folder");
  TDOMNodeWrapper* placemark = folder->AddChild("Placemark");
  // Deep trees are released with the document wrapper; the sanitizer build
  // reports a leak or a use after free here if the ownership is wrong.
  placemark->AddChild("Point")->SetChildValues("coordinates", "0,0,0");
  EXPECT_EQ(placemark->DOMNode().parent(), folder->DOMNode());
  EXPECT_EQ(folder->NodeByID(0), placemark);
}

}  // namespace
}  // namespace tilor::exports
