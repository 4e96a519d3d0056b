// Password-protected pages: the page, written into memory with its pictures,
// goes to disk only as a login page that carries it encrypted under the page
// password. The visitor's browser derives the key from the typed password
// and decrypts the page with WebCrypto; a wrong password fails the
// decryption. A page that cannot be protected is not written at all.
//
// An HTML page's login page is HTML and writes the page in its place; an
// SVG page's login page is an SVG document of the same name (so that the
// other pages' links reach it) holding the form, which puts the decrypted
// SVG in place of its own content and runs its scripts in order.
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/output/PageBuffer.h"
#include "model/output/PageProtection.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/output/WrittenFiles.h"
#include "model/page/QELScene.h"
#include "model/page/SvgDocument.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"
#include "platform/system/DelayLoad.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kIncorrectPasswordText = "Incorrect Password";
// Said in place of the form where the browser offers no WebCrypto, which
// is the case for pages served over plain http from another host.
constexpr const char* kNeedsHttpsText =
    "A secure (https) connection is required in order to view this password protected page.";

// The parts of the login script around its data. The script holds no '<'
// or '&', so that an XHTML page stays well-formed without a CDATA section.
constexpr const char* kScriptStart = "\n<script type=\"text/javascript\">\n";
constexpr const char* kSvgScriptStart = "\n<script type=\"text/javascript\"><![CDATA[\n";
constexpr const char* kScriptHelpers =
    "function qelBytes(s){var b=atob(s),a=new Uint8Array(b.length),i;"
    "for(i=0;i!=b.length;i++){a[i]=b.charCodeAt(i);}return a;}\n"
    "function qelCanDecrypt(){return !!(window.crypto?(window.crypto.subtle?"
    "(window.TextEncoder?window.TextDecoder:0):0):0);}\n"
    "function qelShowNeedsHttps(){var f=document.getElementById(\"login\");"
    "if(f){f.textContent=qelNeedsHttps;}}\n"
    "function qelFailed(){if(qelFailLink.length>0){window.open(qelFailLink,\"_self\");}"
    "else{alert(qelFailText);}}\n";
// The password's way to the shown page; qelShow, which comes between, is
// the page kind's own.
constexpr const char* kScriptGo =
    "function go(){\n"
    "if(!qelCanDecrypt()){qelShowNeedsHttps();return 0;}\n"
    "var s=window.crypto.subtle,p=document.getElementById(\"login\").password.value;\n"
    "s.importKey(\"raw\",new TextEncoder().encode(p),\"PBKDF2\",false,[\"deriveKey\"])"
    ".then(function(k){\n"
    "return s.deriveKey({name:\"PBKDF2\",salt:qelBytes(qelPage.salt),"
    "iterations:qelPage.iterations,hash:\"SHA-256\"},k,{name:\"AES-GCM\",length:256},"
    "false,[\"decrypt\"]);})"
    ".then(function(k){\n"
    "return s.decrypt({name:\"AES-GCM\",iv:qelBytes(qelPage.iv)},k,qelBytes(qelPage.data));})"
    ".then(qelShow,qelFailed);\n"
    "return 0;\n"
    "}\n"
    "if(!qelCanDecrypt()){if(document.readyState==\"loading\"){"
    "document.addEventListener(\"DOMContentLoaded\",qelShowNeedsHttps);}"
    "else{qelShowNeedsHttps();}}\n";
// An HTML page takes the place of the login page as a whole.
constexpr const char* kShowHtmlPage =
    "function qelShow(bytes){var d;try{d=new TextDecoder(qelPage.charset);}"
    "catch(e){d=new TextDecoder();}var t=d.decode(bytes);"
    "document.open();document.write(t);document.close();}\n";
// An SVG document cannot be written over: the decrypted page's root takes
// the place of the login page's. Scripts that come with parsed markup do not
// run, so each is taken out first and made afresh in its place once the page
// stands, one after the other (a library before the page's own script that
// calls it); then the page's load handler runs, as it would have on loading.
// A picture link's picture travels in the page as a data: address, which a
// browser opens in no window of its own: the link shows it in a new window.
constexpr const char* kShowSvgPage =
    "var qelSvg=\"http://www.w3.org/2000/svg\",qelXlink=\"http://www.w3.org/1999/xlink\","
    "qelMark=\"qel-login-script-\";\n"
    "function qelShow(bytes){var t=new TextDecoder(\"utf-8\").decode(bytes),"
    "d=new DOMParser().parseFromString(t,\"image/svg+xml\"),r=d.documentElement,s=[],o,c;\n"
    "var l=r.getElementsByTagNameNS(qelSvg,\"script\");\n"
    "while(l.length!=0){o=l[0];s.push({text:o.textContent,attributes:[].slice.call(o.attributes)});"
    "o.parentNode.replaceChild(d.createComment(qelMark+(s.length-1)),o);}\n"
    "var n=document.importNode(r,true);document.replaceChild(n,document.documentElement);\n"
    "var w=document.createTreeWalker(n,128);\n"
    "while(w.nextNode()){c=w.currentNode;if(c.data.indexOf(qelMark)==0){"
    "o=s[parseInt(c.data.substring(qelMark.length),10)];if(o){o.mark=c;}}}\n"
    "l=n.getElementsByTagNameNS(qelSvg,\"a\");for(i=0;i!=l.length;i++){"
    "if((l[i].getAttributeNS(qelXlink,\"href\")||\"\").indexOf(\"data:\")==0){"
    "l[i].addEventListener(\"click\",qelOpenPicture);}}\n"
    "qelRun(s,0,n);}\n"
    "function qelOpenPicture(e){var a=e.currentTarget,w,d,p;e.preventDefault();\n"
    "w=window.open(\"\",a.getAttribute(\"target\")||\"_blank\");if(!w){return;}\n"
    "d=w.document;p=d.createElement(\"img\");p.src=a.getAttributeNS(qelXlink,\"href\");"
    "p.alt=a.getAttribute(\"title\")||\"\";d.title=p.alt;d.body.appendChild(p);}\n"
    "function qelRun(s,i,n){if(i==s.length){n.dispatchEvent(new Event(\"load\"));return;}\n"
    "var next=function(){qelRun(s,i+1,n);};if(!s[i].mark){next();return;}\n"
    "var c=document.createElementNS(qelSvg,\"script\"),j,a;\n"
    "for(j=0;j!=s[i].attributes.length;j++){a=s[i].attributes[j];"
    "c.setAttributeNS(a.namespaceURI,a.name,a.value);}\n"
    "c.textContent=s[i].text;\n"
    "var h=c.getAttributeNS(qelXlink,\"href\")||c.getAttribute(\"href\");\n"
    "if(h){c.addEventListener(\"load\",next);c.addEventListener(\"error\",next);}\n"
    "s[i].mark.parentNode.replaceChild(c,s[i].mark);if(!h){next();}}\n";
constexpr const char* kScriptEnd = "</script>\n";
constexpr const char* kSvgScriptEnd = "]]></script>\n";

// The login form; in an SVG document it stands in a foreignObject of its
// own, in the XHTML namespace.
constexpr const char* kFormStart =
    "\n<form  name=\"login\" id=\"login\" method=\"post\" action=\"javascript:void(0);\" "
    "onsubmit=\"go()\" style = \"border:1px solid #666699;padding: 10px;width:400px\">\n"
    "<label> Password: \n<input type=\"password\" name=\"password\" tabindex=\"1\"";
constexpr const char* kFormMiddle =
    " \n</label><input type=\"submit\" name=\"Submit\"  value=\"Submit\" tabindex=\"2\"";
constexpr const char* kFormEnd = "\n</form>\n";
constexpr const char* kSvgFormStart = "<foreignObject x=\"10\" y=\"10\" width=\"460\" "
                                      "height=\"120\">\n<div xmlns=\"%s\">";
constexpr const char* kSvgFormEnd = "</div>\n</foreignObject>\n";

// The character set the page's content type declares; empty when it
// declares none.
std::string DeclaredCharset() {
    switch (CQELMain::GetCharsetFlag()) {
    case 1:
        return "iso-8859-1";
    case 2:
        return CQELMain::GetCharsetText().GetString();
    default:
        return "utf-8";
    }
}

void WriteFormMarkup(FILE* file, const char* lineBreak, const char* tagEnd) {
    std::fputs(lineBreak, file);
    std::fputs(kFormStart, file);
    std::fputs(tagEnd, file);
    std::fputs(kFormMiddle, file);
    std::fputs(tagEnd, file);
    std::fputs(kFormEnd, file);
}

} // namespace

bool CQELScene::WriteLoginScript(CPublishContext* context, const ProtectedPage& page, bool svg) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return false;
    const char* failLink = GetPasswordFailLink() ? GetPasswordFailLink() : "";
    if (!IsOpenableFailLink(failLink)) {
        CString line;
        line.Format("The failed-password link of page \"%s\" is not an http, https or relative "
                    "address; a wrong password shows the alert instead.",
                    GetName() ? GetName() : "");
        AddPublishLogLine(line);
        failLink = "";
    }
    std::fputs(svg ? kSvgScriptStart : kScriptStart, file);
    std::fprintf(file,
                 "var qelPage={\"salt\":\"%s\",\"iv\":\"%s\",\"data\":\"%s\",\"iterations\":%d,"
                 "\"charset\":%s};\n",
                 EncodeBase64(page.salt).c_str(), EncodeBase64(page.iv).c_str(),
                 EncodeBase64(page.cipherText).c_str(), page.iterations,
                 JavaScriptString(page.charset).c_str());
    std::fprintf(file, "var qelFailLink=%s;\n", JavaScriptString(failLink).c_str());
    std::fprintf(file, "var qelFailText=%s;\n", JavaScriptString(kIncorrectPasswordText).c_str());
    std::fprintf(file, "var qelNeedsHttps=%s;\n", JavaScriptString(kNeedsHttpsText).c_str());
    std::fputs(kScriptHelpers, file);
    std::fputs(svg ? kShowSvgPage : kShowHtmlPage, file);
    std::fputs(kScriptGo, file);
    std::fputs(svg ? kSvgScriptEnd : kScriptEnd, file);
    return true;
}

void CQELScene::WriteLoginForm(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (file)
        WriteFormMarkup(file, CQELMain::GetLineBreakTag(), CQELMain::GetTagEnd());
}

void CQELScene::WriteHtmlLoginPage(CPublishContext* context, const ProtectedPage& page) {
    FILE* login = context->GetPageFile();
    // The head the page itself has, less what only the shown page needs.
    WriteDocType(context);
    WritePreviewMark(context);
    WriteHtmlTag(context);
    std::fputs("<head> \n", login);
    WriteContentType(context);
    std::fprintf(login, "<title>%s</title>\n", EscapeHtmlText(GetTitle()).GetString());
    WriteGenerator(context);
    WriteMetaTexts(context);
    WriteCopyright(context);
    std::fputs("</head> \n\n", login);
    WriteBodyTag(context);
    WriteLoginScript(context, page, false);
    WriteLoginForm(context);
    std::fputs("</body> \n", login);
    std::fputs("</html> \n", login);
}

void CQELScene::WriteSvgLoginPage(CPublishContext* context, const ProtectedPage& page) {
    FILE* login = context->GetPageFile();
    std::fputs(kSvgXmlDeclaration, login);
    std::fputs(kSvgDocumentType, login);
    std::fprintf(login,
                 "<svg version=\"1.0\" baseProfile=\"full\" xmlns=\"%s\" xmlns:xlink=\"%s\" "
                 "width=\"100%%\" height=\"100%%\">\n",
                 kSvgNamespace, kXlinkNamespace);
    const CString title = EscapeXml(GetTitle());
    std::fprintf(login, "<desc>%s</desc>\n<title>%s</title>\n", title.GetString(),
                 title.GetString());
    std::fprintf(login, kSvgFormStart, kXhtmlNamespace);
    // XML: every empty element closed.
    WriteFormMarkup(login, "<br />", " />");
    std::fputs(kSvgFormEnd, login);
    WriteLoginScript(context, page, true);
    std::fputs("</svg>\n", login);
}

int CQELScene::WritePasswordPage(CPublishContext* context, const char* path) {
    if (!context)
        return 0;
    // The page was written as SVG when the run made this page an SVG page.
    const bool svg = (context->GetOptionWord() & kPageKindSvgMask) != 0;
    // The page file writes into the buffer; from here on it is the login
    // page's.
    CPageBuffer* buffer = context->GetPageBuffer();
    context->SetPageBuffer(nullptr);
    context->SetPageFile(nullptr);
    const std::string native = ToNativePath(path);
    const std::string temporary = native.empty() ? std::string() : native + kTemporarySuffix;
    // Whatever goes wrong, no page stays at the path: not one from an
    // earlier run, not a half-written login page.
    auto fail = [&](const char* why, int error) {
        LogPageNotPublished(GetName(), path, why);
        RemoveRegularFile(temporary);
        // A folder that forbids removing the page may still let it be emptied.
        struct stat info {};
        if (!native.empty() && ::lstat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            !RemoveRegularFile(native))
            if (FILE* emptied = std::fopen(native.c_str(), "wb"))
                std::fclose(emptied);
        errno = error;
        return 0;
    };
    if (native.empty())
        return fail("its file has no usable path", ENOENT);
    if (!GetPassword() || !*GetPassword())
        return fail("it is password protected but its password is empty", EINVAL);
    // Checked before the page is put together: its pictures are inlined with
    // the cipher library's encoder.
    if (std::string why; !CipherLibraryOpens(&why))
        return fail(why.c_str(), ELIBACC);
    std::string page;
    if (!buffer || !buffer->PageWithPictures(context->GetOutputFolder(), page))
        return fail("the page or one of its pictures could not be written in memory", EIO);
    const std::string password = AnsiToUtf8(GetPassword());
    ProtectedPage protectedPage;
    std::string why;
    const bool encrypted =
        ProtectPageText(page, password, svg ? "utf-8" : DeclaredCharset(), protectedPage, why);
    // The clear page is no longer needed in memory either.
    explicit_bzero(page.data(), page.size());
    if (!encrypted)
        return fail(why.c_str(), EIO);

    FILE* login = std::fopen(temporary.c_str(), "wb");
    if (!login)
        return fail("its login page could not be created", errno ? errno : EIO);
    context->SetPageFile(login);
    if (svg)
        WriteSvgLoginPage(context, protectedPage);
    else
        WriteHtmlLoginPage(context, protectedPage);
    context->SetPageFile(nullptr);

    // The login page reaches the disk before it replaces the page.
    int error = std::fflush(login) == 0 && fsync(fileno(login)) == 0 ? 0 : (errno ? errno : EIO);
    const int closeError = FinishWrittenFile(login);
    if (error == 0)
        error = closeError;
    if (error != 0) {
        CString reason;
        reason.Format("its login page could not be written (%s)", std::strerror(error));
        return fail(reason, error);
    }
    if (!ReplaceFileDurably(temporary, native))
        return fail("its login page could not replace it", errno ? errno : EIO);
    return 1;
}
