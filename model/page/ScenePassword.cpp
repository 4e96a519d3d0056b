// Password-protected pages: the page, written into memory with its pictures,
// goes to disk only as a login page that carries it encrypted under the page
// password. The visitor's browser derives the key from the typed password
// and decrypts the page with WebCrypto; a wrong password fails the
// decryption. A page that cannot be protected is not written at all.
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/output/PageBuffer.h"
#include "model/output/PageProtection.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/output/WrittenFiles.h"
#include "model/page/QELScene.h"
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
constexpr const char* kScriptCode =
    "function qelBytes(s){var b=atob(s),a=new Uint8Array(b.length),i;"
    "for(i=0;i!=b.length;i++){a[i]=b.charCodeAt(i);}return a;}\n"
    "function qelCanDecrypt(){return !!(window.crypto?(window.crypto.subtle?"
    "(window.TextEncoder?window.TextDecoder:0):0):0);}\n"
    "function qelShowNeedsHttps(){var f=document.getElementById(\"login\");"
    "if(f){f.textContent=qelNeedsHttps;}}\n"
    "function qelFailed(){if(qelFailLink.length>0){window.open(qelFailLink,\"_self\");}"
    "else{alert(qelFailText);}}\n"
    "function qelShow(bytes){var d;try{d=new TextDecoder(qelPage.charset);}"
    "catch(e){d=new TextDecoder();}var t=d.decode(bytes);"
    "document.open();document.write(t);document.close();}\n"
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
constexpr const char* kScriptEnd = "</script>\n";

void LogPageFailure(const CQELScene* page, const char* why) {
    CString line;
    line.Format("Page \"%s\" was not published: %s.", page->GetName() ? page->GetName() : "", why);
    AddPublishLogLine(line);
}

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

} // namespace

bool CQELScene::WriteLoginScript(CPublishContext* context, std::string_view page) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return false;
    const std::string password = AnsiToUtf8(GetPassword() ? GetPassword() : "");
    ProtectedPage protectedPage;
    std::string why;
    if (!ProtectPageText(page, password, DeclaredCharset(), protectedPage, why)) {
        LogPageFailure(this, why.c_str());
        return false;
    }

    const char* failLink = GetPasswordFailLink() ? GetPasswordFailLink() : "";
    if (!IsOpenableFailLink(failLink)) {
        CString line;
        line.Format("The failed-password link of page \"%s\" is not an http, https or relative "
                    "address; a wrong password shows the alert instead.",
                    GetName() ? GetName() : "");
        AddPublishLogLine(line);
        failLink = "";
    }
    std::fputs(kScriptStart, file);
    std::fprintf(file,
                 "var qelPage={\"salt\":\"%s\",\"iv\":\"%s\",\"data\":\"%s\",\"iterations\":%d,"
                 "\"charset\":%s};\n",
                 EncodeBase64(protectedPage.salt).c_str(), EncodeBase64(protectedPage.iv).c_str(),
                 EncodeBase64(protectedPage.cipherText).c_str(), protectedPage.iterations,
                 JavaScriptString(protectedPage.charset).c_str());
    std::fprintf(file, "var qelFailLink=%s;\n", JavaScriptString(failLink).c_str());
    std::fprintf(file, "var qelFailText=%s;\n", JavaScriptString(kIncorrectPasswordText).c_str());
    std::fprintf(file, "var qelNeedsHttps=%s;\n", JavaScriptString(kNeedsHttpsText).c_str());
    std::fputs(kScriptCode, file);
    std::fputs(kScriptEnd, file);
    return true;
}

void CQELScene::WriteLoginForm(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return;
    std::fputs(CQELMain::GetLineBreakTag(), file);
    std::fputs(
        "\n<form  name=\"login\" id=\"login\" method=\"post\" action=\"javascript:void(0);\" "
        "onsubmit=\"go()\" style = \"border:1px solid #666699;padding: 10px;width:400px\">\n"
        "<label> Password: \n<input type=\"password\" name=\"password\" tabindex=\"1\"",
        file);
    std::fputs(CQELMain::GetTagEnd(), file);
    std::fputs(" \n</label><input type=\"submit\" name=\"Submit\"  value=\"Submit\" tabindex=\"2\"",
               file);
    std::fputs(CQELMain::GetTagEnd(), file);
    std::fputs("\n</form>\n", file);
}

int CQELScene::WritePasswordPage(CPublishContext* context, const char* path) {
    if (!context)
        return 0;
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
        if (why)
            LogPageFailure(this, why);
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

    FILE* login = std::fopen(temporary.c_str(), "wb");
    if (!login)
        return fail("its login page could not be created", errno ? errno : EIO);
    context->SetPageFile(login);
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
    const bool scripted = WriteLoginScript(context, page);
    WriteLoginForm(context);
    std::fputs("</body> \n", login);
    std::fputs("</html> \n", login);
    context->SetPageFile(nullptr);
    // The clear page is no longer needed in memory either.
    explicit_bzero(page.data(), page.size());

    // The login page reaches the disk before it replaces the page.
    int error = std::fflush(login) == 0 && fsync(fileno(login)) == 0 ? 0 : (errno ? errno : EIO);
    const int closeError = FinishWrittenFile(login);
    if (error == 0)
        error = closeError;
    if (!scripted)
        return fail(nullptr, EIO); // the script said why
    if (error != 0) {
        CString why;
        why.Format("its login page could not be written (%s)", std::strerror(error));
        return fail(why, error);
    }
    if (!ReplaceFileDurably(temporary, native))
        return fail("its login page could not replace it", errno ? errno : EIO);
    return 1;
}
