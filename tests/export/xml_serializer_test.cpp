/*
 * Pins the exact bytes that SerializeXml writes for pugixml trees and holds XmlStreamWriter to the
 * same output. The tree tests compare with literal text, and some also pass the result to xmllint
 * or parse it again. The stream tests build the same content twice, as a tree and as writer calls
 * into a StringSink, and compare the two strings. They therefore rest on the tree tests for what
 * the layout and escaping should be.
 */
#include "export/xml_serializer.h"

#include <gtest/gtest.h>

#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

using testing::RunXmllint;

constexpr char kDeclarationLine[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Adds the text node even when text is empty. That node is what separates <blank></blank> from
// <empty/> in the output, so skipping it for empty strings would change the layout tests.
void AppendText(pugi::xml_node element, const std::string& text) {
  element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// One value that goes both into an attribute and into a text element.
struct EscapeCase {
  const char* what;
  std::string value;
  std::string attributeBytes;  // as written between the quotes
  std::string textBytes;       // as written between the tags
  // Differs from textRead where a CR is involved: in an attribute it is written as a character
  // reference and comes back as CR, while in a text it has already become LF.
  std::string attributeRead;   // as a parser reads the attribute back
  std::string textRead;        // as a parser reads the text back
};

// In texts a CR LF pair or a lone CR becomes one LF, so "a\r\r\n" gives "a\n\n": the first CR
// alone, then the pair. Attributes keep each of the three as a reference. Literals such as "a\x01"
// "b" are split because a hex escape would otherwise take the following b as another digit.
const EscapeCase kEscapeCases[] = {
    {"plain", "w-005995+013000", "w-005995+013000", "w-005995+013000", "w-005995+013000",
     "w-005995+013000"},
    {"markup", "R&D <test>", "R&amp;D &lt;test>", "R&amp;D &lt;test&gt;", "R&D <test>",
     "R&D <test>"},
    {"quote", "say \"hi\"", "say &quot;hi&quot;", "say \"hi\"", "say \"hi\"", "say \"hi\""},
    {"apostrophe", "it's", "it's", "it's", "it's", "it's"},
    {"greater than", "a>b", "a>b", "a&gt;b", "a>b", "a>b"},
    {"tab", "a\tb", "a&#x9;b", "a&#x9;b", "a\tb", "a\tb"},
    {"LF", "a\nb", "a&#xA;b", "a\nb", "a\nb", "a\nb"},
    {"CR", "a\rb", "a&#xD;b", "a\nb", "a\rb", "a\nb"},
    {"CR LF", "a\r\nb", "a&#xD;&#xA;b", "a\nb", "a\r\nb", "a\nb"},
    {"CR CR LF at end", "a\r\r\n", "a&#xD;&#xD;&#xA;", "a\n\n", "a\r\r\n", "a\n\n"},
    {"C0 left out",
     "a\x01"
     "b\x1F"
     "c\x0B",
     "abc", "abc", "abc", "abc"},
    {"DEL kept",
     "a\x7F"
     "b",
     "a\x7F"
     "b",
     "a\x7F"
     "b",
     "a\x7F"
     "b",
     "a\x7F"
     "b"},
    {"UTF-8 kept",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC"},
    {"empty", "", "", "", "", ""},
};

TEST(ExportXmlSerializer, EscapesAttributesAndTextsIntoWellFormedXml) {
  for (const EscapeCase& c : kEscapeCases) {
    SCOPED_TRACE(c.what);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    root.append_attribute("v").set_value(c.value.c_str());
    // The text goes into a child element rather than into r itself, so r holds only an element and
    // its layout is the same for every case, whatever the value.
    AppendText(root.append_child("t"), c.value);

    const std::string written = SerializeXml(document);
    EXPECT_EQ(written, std::string(kDeclarationLine) + "<r v=\"" + c.attributeBytes + "\">\n" +
                           "  <t>" + c.textBytes + "</t>\n" + "</r>\n");

    const testing::XmllintResult lint = RunXmllint(written);
    EXPECT_EQ(lint.status, 0) << lint.output;

    pugi::xml_document reread;
    // The reads below mean nothing without a parsed tree, so a failure here ends the whole test
    // and the remaining cases are not run.
    ASSERT_TRUE(reread.load_string(written.c_str()));
    EXPECT_EQ(std::string(reread.child("r").attribute("v").value()), c.attributeRead);
    EXPECT_EQ(std::string(reread.child("r").child_value("t")), c.textRead);
  }
}

// U+FFFD, as written for each invalid sequence.
const std::string kFffd = "\xEF\xBF\xBD";

// Values that are not well-formed UTF-8, or hold characters XML forbids:
// written the same in attributes and texts, and read back as written.
struct Utf8Case {
  const char* what;
  std::string value;
  std::string written;
};

// One U+FFFD stands for the longest start of a valid sequence, not for each byte. E2 82 could
// still become a character, so the pair gives one; E0 80, ED A0 and F4 90 can never begin one, so
// there each byte gives its own. The row of last characters holds U+D7FF, U+FFFD and U+10FFFD,
// which lie close to the refused ranges and must pass unchanged.
const Utf8Case kUtf8Cases[] = {
    {"Latin-1 byte",
     "Stra\xDF"
     "e",
     "Stra" + kFffd + "e"},
    {"stray continuation and invalid lead bytes", "\x80\xFF", kFffd + kFffd},
    {"sequence cut off at the end", "a\xE2\x82", "a" + kFffd},
    {"sequence cut off by ASCII",
     "\xE2\x82"
     "b",
     kFffd + "b"},
    {"overlong slash", "\xC0\xAF", kFffd + kFffd},
    {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
    {"high surrogate",
     "a\xED\xA0\x80"
     "b",
     "a" + kFffd + kFffd + kFffd + "b"},
    {"low surrogate", "\xED\xBF\xBF", kFffd + kFffd + kFffd},
    {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
    {"U+FFFE and U+FFFF left out",
     "a\xEF\xBF\xBE"
     "b\xEF\xBF\xBF"
     "c",
     "abc"},
    {"last characters kept", "\xED\x9F\xBF\xEF\xBF\xBD\xF4\x8F\xBF\xBD",
     "\xED\x9F\xBF\xEF\xBF\xBD\xF4\x8F\xBF\xBD"},
    {"four-byte character kept", "\xF0\x9F\x9A\x82", "\xF0\x9F\x9A\x82"},
};

TEST(ExportXmlSerializer, WritesInvalidUtf8AsReplacementCharactersAndParses) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.what);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    root.append_attribute("v").set_value(c.value.c_str());
    // Here the text sits directly in r. As its only child it stays on the line of the tags, so no
    // indentation enters the expected string.
    AppendText(root, c.value);

    const std::string written = SerializeXml(document);
    EXPECT_EQ(written,
              std::string(kDeclarationLine) + "<r v=\"" + c.written + "\">" + c.written + "</r>\n");
    const testing::XmllintResult lint = RunXmllint(written);
    EXPECT_EQ(lint.status, 0) << lint.output;
  }
}

// The element-by-element writer lays out and escapes as the tree writer does.
TEST(ExportXmlSerializer, StreamWriterWritesTheBytesOfTheSameTree) {
  // Puts markup, quotes, a CR LF, a forbidden control character and an invalid byte into one
  // value, so both writers must agree on each kind of escaping, in an attribute and in a text.
  const std::string name = "R&D <\"x\">\r\n\x01\xFF";
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("r");
  root.append_attribute("a").set_value(name.c_str());
  pugi::xml_node inner = root.append_child("inner");
  inner.append_attribute("b").set_value("1");
  AppendText(inner.append_child("t"), name);
  // The empty text node matches TextElement with "", which keeps separate start and end tags; the
  // childless "void" matches EmptyElement.
  AppendText(inner.append_child("empty"), "");
  inner.append_child("void");

  std::string streamed;
  StringSink sink(streamed);
  XmlStreamWriter writer(sink);
  writer.OpenElement("r", {{"a", name}});
  writer.OpenElement("inner", {{"b", "1"}});
  writer.TextElement("t", name);
  writer.TextElement("empty", "");
  writer.EmptyElement("void", {});
  writer.CloseElement();
  writer.CloseElement();
  writer.Finish();

  EXPECT_EQ(streamed, SerializeXml(document));
}

// A document written as a head left open plus pieces built apart is the
// document serialised whole: the pieces land at the open element's depth.
TEST(ExportXmlSerializer, PiecesWrittenIntoAnOpenPathGiveTheWholeDocument) {
  // Returns the new element so that calls can nest: folder(folder(outer, "a"), "a1") puts a1
  // inside a. The name is added first and so precedes any subfolder.
  const auto folder = [](pugi::xml_node parent, const char* name) {
    pugi::xml_node element = parent.append_child("Folder");
    AppendText(element.append_child("name"), name);
    return element;
  };
  pugi::xml_document whole;
  pugi::xml_node root = whole.append_child("kml");
  root.append_attribute("xmlns").set_value("k");
  pugi::xml_node outer = folder(root, "R&D");
  AppendText(outer.append_child("open"), "1");
  folder(folder(outer, "a"), "a1");
  folder(outer, "b");

  pugi::xml_document head;
  head.append_copy(root);
  pugi::xml_node headOuter = head.child("kml").child("Folder");
  // Removes Folder b and then Folder a from the copy, leaving name and open. What remains is the
  // part written before the pieces, and headOuter is then the last node on its path.
  headOuter.remove_child(headOuter.last_child());
  headOuter.remove_child(headOuter.last_child());
  pugi::xml_document pieces[2];
  // child("Folder") finds the first subfolder, a, and last_child() the last, b. The copies are
  // deep, so a1 comes along and the whole tree stays intact for the comparison. The array order
  // must be document order.
  pieces[0].append_copy(outer.child("Folder"));
  pieces[1].append_copy(outer.last_child());

  std::string streamed;
  StringSink sink(streamed);
  XmlStreamWriter writer(sink);
  // Writes the head but leaves the path to headOuter open, and returns how many elements are open:
  // kml and Folder, so 2. The loop below must close exactly that many, after the pieces.
  const size_t open = OpenElementPath(writer, head, headOuter);
  for (const pugi::xml_document& piece : pieces) SerializeChildren(writer, piece);
  for (size_t i = 0; i < open; ++i) writer.CloseElement();
  writer.Finish();

  EXPECT_EQ(open, 2u);
  EXPECT_EQ(streamed, SerializeXml(whole));
}

TEST(ExportXmlSerializer, OpenPathRefusesWhatWouldLoseNodes) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("r");
  pugi::xml_node first = root.append_child("first");
  root.append_child("second");
  pugi::xml_document other;
  pugi::xml_node stranger = other.append_child("x");

  std::string streamed;
  StringSink sink(streamed);
  XmlStreamWriter writer(sink);
  // first is followed by second, which would have no place in the output if first were left open
  // as the end of the head.
  EXPECT_THROW(OpenElementPath(writer, document, first), std::logic_error);
  // stranger belongs to another document, so no path leads to it from this one.
  EXPECT_THROW(OpenElementPath(writer, document, stranger), std::logic_error);
  writer.Finish();
  // Only the declaration is there: a refused call must not leave a start tag behind.
  EXPECT_EQ(streamed, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

TEST(ExportXmlSerializer, LaysOutNestingEmptyElementsAndTexts) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("root");
  root.append_attribute("b").set_value("2");
  // Added after b although it sorts before it, so the expected root tag shows that attributes keep
  // their order of insertion.
  root.append_attribute("a").set_value("1");
  root.append_child("empty");
  AppendText(root.append_child("text"), "A");
  AppendText(root.append_child("blank"), "");
  pugi::xml_node level1 = root.append_child("level1");
  pugi::xml_node level2 = level1.append_child("level2");
  level2.append_attribute("x").set_value("y");
  AppendText(level2.append_child("leaf"), "v");
  level2.append_child("x:empty").append_attribute("k").set_value("");

  EXPECT_EQ(SerializeXml(document),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root b=\"2\" a=\"1\">\n"
            "  <empty/>\n"
            "  <text>A</text>\n"
            "  <blank></blank>\n"
            "  <level1>\n"
            "    <level2 x=\"y\">\n"
            "      <leaf>v</leaf>\n"
            "      <x:empty k=\"\"/>\n"
            "    </level2>\n"
            "  </level1>\n"
            "</root>\n");
}

TEST(ExportXmlSerializer, EmptyDocumentIsTheDeclarationOnly) {
  EXPECT_EQ(SerializeXml(pugi::xml_document()), kDeclarationLine);
}

TEST(ExportXmlSerializer, WritesNoCommentsInstructionsOrDocumentTypes) {
  pugi::xml_document document;
  // The serializer writes its own declaration, so one held in the tree must not give a second.
  document.append_child(pugi::node_declaration).append_attribute("version").set_value("1.0");
  document.append_child(pugi::node_doctype).set_value("r");
  document.append_child(pugi::node_comment).set_value("before");
  pugi::xml_node root = document.append_child("r");
  root.append_child(pugi::node_pi).set_name("style");
  // A dropped comment does not count as content, so the element is written as <only-comment/>,
  // unlike one that holds an empty text.
  root.append_child("only-comment").append_child(pugi::node_comment).set_value("c");
  pugi::xml_node text = root.append_child("text");
  // The comment before the text must not turn the element into mixed content, which would move T
  // to a line of its own.
  text.append_child(pugi::node_comment).set_value("c");
  AppendText(text, "T");

  EXPECT_EQ(SerializeXml(document),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<r>\n"
            "  <only-comment/>\n"
            "  <text>T</text>\n"
            "</r>\n");
}

TEST(ExportXmlSerializer, WritesCdataAsEscapedText) {
  pugi::xml_document document;
  document.append_child("r").append_child(pugi::node_cdata).set_value("a<b");
  EXPECT_EQ(SerializeXml(document), std::string(kDeclarationLine) + "<r>a&lt;b</r>\n");
}

TEST(ExportXmlSerializer, WritesMixedContentOneChildPerLine) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("p");
  AppendText(root, "x & y");
  root.append_child("b");
  // An empty text between other children gets no line: the output goes straight from <b/> to z.
  AppendText(root, "");
  AppendText(root, "z");

  const std::string written = SerializeXml(document);
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<p>\n"
            "  x &amp; y\n"
            "  <b/>\n"
            "  z\n"
            "</p>\n");
  EXPECT_EQ(RunXmllint(written).status, 0);
}

}  // namespace
}  // namespace tilor::exports
