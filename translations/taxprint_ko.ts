<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Bitmap</name>
    <message>
        <source>it is not a regular file</source>
        <translation>일반 파일이 아닙니다</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>the file needs more memory than the machine allows</source>
        <translation>이 파일을 처리하려면 이 컴퓨터가 허용하는 것보다 많은 메모리가 필요합니다</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>명령이 없습니다</translation>
    </message>
    <message>
        <source>one FILE opens the window; to print several, use --print FILE...</source>
        <translation>FILE 하나만 주면 창이 열립니다. 여러 파일을 인쇄하려면 --print FILE...을 사용하십시오</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>알 수 없는 옵션입니다: %1</translation>
    </message>
    <message>
        <source>%1 takes no argument</source>
        <translation>%1에는 인수를 붙일 수 없습니다</translation>
    </message>
    <message>
        <source>%1 goes with --print</source>
        <translation>%1은(는) --print와 함께 사용합니다</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1에는 값이 필요합니다</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>%1이(가) 두 번 주어졌습니다</translation>
    </message>
    <message>
        <source>%1 needs a value, not %2; for a file of that name, use ./%2</source>
        <translation>%1에는 %2이(가) 아닌 값이 필요합니다. 그런 이름의 파일이라면 ./%2로 쓰십시오</translation>
    </message>
    <message>
        <source>%1 needs a value, not %2</source>
        <translation>%1에는 %2이(가) 아닌 값이 필요합니다</translation>
    </message>
    <message>
        <source>%1 needs at least one FILE</source>
        <translation>%1에는 FILE이 하나 이상 필요합니다</translation>
    </message>
    <message>
        <source>--printer and --pdf exclude each other</source>
        <translation>--printer와 --pdf는 함께 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>--pdf writes the job of exactly one FILE</source>
        <translation>--pdf에는 FILE을 정확히 하나만 줄 수 있습니다</translation>
    </message>
    <message>
        <source>taxprint: cannot write to standard output: %1</source>
        <translation>taxprint: 표준 출력에 쓸 수 없습니다: %1</translation>
    </message>
    <message>
        <source>%1%2: warning: %3</source>
        <translation>%1%2: 경고: %3</translation>
    </message>
    <message>
        <source>%1: note: %2</source>
        <translation>%1: 참고: %2</translation>
    </message>
    <message>
        <source>taxprint: %1 exists already; a PDF file is never replaced</source>
        <translation>taxprint: %1이(가) 이미 있습니다. PDF 파일은 바꾸어 쓰지 않습니다</translation>
    </message>
    <message>
        <source>taxprint: %1: there is no folder %2 to write it in</source>
        <translation>taxprint: %1: 파일을 쓸 폴더 %2이(가) 없습니다</translation>
    </message>
    <message>
        <source>taxprint: nothing was printed</source>
        <translation>taxprint: 아무것도 인쇄하지 않았습니다</translation>
    </message>
    <message>
        <source>taxprint: %1: printing failed: %2</source>
        <translation>taxprint: %1: 인쇄하지 못했습니다: %2</translation>
    </message>
    <message>
        <source>taxprint: printed before the failure: %1</source>
        <translation>taxprint: 실패하기 전에 인쇄한 파일: %1</translation>
    </message>
    <message>
        <source>%1: %2 invoice(s), fine</source>
        <translation>%1: 세금계산서 %2장, 이상 없음</translation>
    </message>
    <message>
        <source>%1: %2 invoice(s), %3 warning(s)</source>
        <translation>%1: 세금계산서 %2장, 경고 %3건</translation>
    </message>
    <message>
        <source>taxprint: %1
Try &apos;taxprint --help&apos;.</source>
        <translation>taxprint: %1
&apos;taxprint --help&apos;로 사용법을 확인하십시오.</translation>
    </message>
    <message>
        <source>%1: sheet %2 of %3</source>
        <translation>%1: %3장 중 %2장째</translation>
    </message>
    <message>
        <source>%1: approval number %2</source>
        <translation>%1: 승인번호 %2</translation>
    </message>
    <message>
        <source>Usage: taxprint [FILE]
       taxprint --print FILE... [--printer QUEUE]
       taxprint --print FILE --pdf OUT.pdf
       taxprint --check FILE...
       taxprint --edit [FILE]
       taxprint --help | --version

Prints Korean VAT tax invoices. Without an argument the window prints a sample invoice;
with FILE, a click prints the invoices in FILE (read anew at every click).

  --print FILE...    print each file as one job, without a window, on the default printer
  --printer QUEUE    print on the CUPS queue QUEUE instead
  --pdf OUT.pdf      write the job of one FILE into the new PDF file OUT.pdf (an existing
                     file is never replaced)
  --check FILE...    check the files and print nothing
  --edit [FILE]      write invoices in the editor&apos;s window (FILE, or a new invoice)

FILE is a UTF-8 JSON invoice file (see examples/sample.json, installed in
share/doc/taxprint/examples). Every file is checked before anything is printed; what does
not add up is warned about. Exit status: 0 all printed, 1 refused (nothing printed), 2
printing failed.
</source>
        <translation>사용법: taxprint [FILE]
        taxprint --print FILE... [--printer QUEUE]
        taxprint --print FILE --pdf OUT.pdf
        taxprint --check FILE...
        taxprint --edit [FILE]
        taxprint --help | --version

부가가치세 세금계산서를 인쇄합니다. 인수 없이 실행하면 창에서 견본 세금계산서를 인쇄하고,
FILE을 주면 버튼을 누를 때마다 FILE을 새로 읽어 그 안의 세금계산서를 인쇄합니다.

  --print FILE...    창 없이 파일마다 작업 하나로 기본 프린터에 인쇄합니다
  --printer QUEUE    기본 프린터 대신 CUPS 인쇄 대기열 QUEUE에 인쇄합니다
  --pdf OUT.pdf      FILE 하나의 작업을 새 PDF 파일 OUT.pdf에 씁니다 (이미 있는 파일은
                     바꾸지 않습니다)
  --check FILE...    파일을 검사만 하고 인쇄하지 않습니다
  --edit [FILE]      작성 창에서 세금계산서를 작성합니다 (FILE, 또는 새 세금계산서)

FILE은 UTF-8 JSON 세금계산서 파일입니다 (examples/sample.json 참고, 설치하면
share/doc/taxprint/examples에 있습니다). 인쇄하기 전에 모든 파일을 검사하며, 금액이 맞지
않는 곳은 경고합니다. 종료 상태: 0 모두 인쇄함, 1 거부함 (인쇄하지 않음), 2 인쇄 실패.
</translation>
    </message>
    <message>
        <source>--edit takes at most one FILE</source>
        <translation>--edit에는 FILE을 하나까지만 줄 수 있습니다</translation>
    </message>
</context>
<context>
    <name>CupsDestination</name>
    <message>
        <source>Cannot make a temporary file for the print job in %1: %2</source>
        <translation>%1에 인쇄 작업용 임시 파일을 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Cannot write the print document into the temporary folder %1.</source>
        <translation>임시 폴더 %1에 인쇄 문서를 쓸 수 없습니다.</translation>
    </message>
    <message>
        <source>print queue %1, job %2</source>
        <translation>인쇄 대기열 %1, 작업 %2</translation>
    </message>
    <message>
        <source>Printing was stopped because the program is closing.</source>
        <translation>프로그램을 닫는 중이므로 인쇄를 중단했습니다.</translation>
    </message>
    <message>
        <source>Destination &quot;%1&quot; is not accepting jobs.</source>
        <translation>인쇄 대기열 &quot;%1&quot;이(가) 작업을 받지 않고 있습니다.</translation>
    </message>
</context>
<context>
    <name>CupsLibrary</name>
    <message>
        <source>The printing library %1 could not be loaded: %2.</source>
        <translation>인쇄 라이브러리 %1을(를) 불러올 수 없습니다: %2.</translation>
    </message>
    <message>
        <source>The printing library %1 could not be loaded.</source>
        <translation>인쇄 라이브러리 %1을(를) 불러올 수 없습니다.</translation>
    </message>
    <message>
        <source>The printing library %1 could not be loaded: it has no %2.</source>
        <translation>인쇄 라이브러리 %1을(를) 불러올 수 없습니다: %2이(가) 없습니다.</translation>
    </message>
</context>
<context>
    <name>CupsRequests</name>
    <message>
        <source>Printing was stopped before the document reached the print server.</source>
        <translation>문서가 인쇄 서버에 닿기 전에 인쇄를 중단했습니다.</translation>
    </message>
    <message>
        <source>(not yet known)</source>
        <translation>(아직 알 수 없음)</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; did not answer within %2 s.</source>
        <translation>인쇄 서버 &quot;%1&quot;이(가) %2초 안에 응답하지 않았습니다.</translation>
    </message>
    <message>
        <source>The print server reported an unknown error.</source>
        <translation>인쇄 서버가 알 수 없는 오류를 보고했습니다.</translation>
    </message>
    <message>
        <source>Job %1 may remain at the print server &quot;%2&quot;; remove it with `cancel %1`.</source>
        <translation>작업 %1이(가) 인쇄 서버 &quot;%2&quot;에 남아 있을 수 있습니다. `cancel %1`로 지우십시오.</translation>
    </message>
    <message>
        <source>A job may remain at the print server &quot;%1&quot;; `lpstat -o` lists it, and `cancel` with its number removes it.</source>
        <translation>작업이 인쇄 서버 &quot;%1&quot;에 남아 있을 수 있습니다. `lpstat -o`로 확인하고, 작업 번호와 함께 `cancel`을 실행하여 지우십시오.</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; cannot be reached (waited %2 s).</source>
        <translation>인쇄 서버 &quot;%1&quot;에 연결할 수 없습니다 (%2초 기다림).</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; cannot be reached (waited %2 s): %3.</source>
        <translation>인쇄 서버 &quot;%1&quot;에 연결할 수 없습니다 (%2초 기다림): %3.</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; stopped answering: %2.</source>
        <translation>인쇄 서버 &quot;%1&quot;이(가) 응답을 멈췄습니다: %2.</translation>
    </message>
    <message>
        <source>connection lost</source>
        <translation>연결이 끊어짐</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; closed the connection while the job was being created.</source>
        <translation>작업을 만드는 중에 인쇄 서버 &quot;%1&quot;이(가) 연결을 닫았습니다.</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; closed the connection while job %2 was being sent.</source>
        <translation>작업 %2을(를) 보내는 중에 인쇄 서버 &quot;%1&quot;이(가) 연결을 닫았습니다.</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; closed the connection before it confirmed job %2.</source>
        <translation>인쇄 서버 &quot;%1&quot;이(가) 작업 %2을(를) 확인하기 전에 연결을 닫았습니다.</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; refused the job: %2.</source>
        <translation>인쇄 서버 &quot;%1&quot;이(가) 작업을 거부했습니다: %2.</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; refused job %2: %3.</source>
        <translation>인쇄 서버 &quot;%1&quot;이(가) 작업 %2을(를) 거부했습니다: %3.</translation>
    </message>
    <message>
        <source>Cannot read the spooled print document: %1.</source>
        <translation>스풀한 인쇄 문서를 읽을 수 없습니다: %1.</translation>
    </message>
    <message>
        <source>The print server aborted job %1 of %2.</source>
        <translation>인쇄 서버가 %2의 작업 %1을(를) 중단했습니다.</translation>
    </message>
    <message>
        <source>The print server aborted job %1 of %2: %3.</source>
        <translation>인쇄 서버가 %2의 작업 %1을(를) 중단했습니다: %3.</translation>
    </message>
    <message>
        <source>The print server cancelled job %1 of %2.</source>
        <translation>인쇄 서버가 %2의 작업 %1을(를) 취소했습니다.</translation>
    </message>
    <message>
        <source>The print server cancelled job %1 of %2: %3.</source>
        <translation>인쇄 서버가 %2의 작업 %1을(를) 취소했습니다: %3.</translation>
    </message>
</context>
<context>
    <name>DestinationChoice</name>
    <message>
        <source>The printer &quot;%1&quot; named by %2 does not exist.</source>
        <translation>%2에 지정된 프린터 &quot;%1&quot;이(가) 없습니다.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; does not exist.</source>
        <translation>프린터 &quot;%1&quot;이(가) 없습니다.</translation>
    </message>
    <message>
        <source>Printing was stopped because the program is closing.</source>
        <translation>프로그램을 닫는 중이므로 인쇄를 중단했습니다.</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>DISPLAY와 WAYLAND_DISPLAY가 모두 설정되어 있지 않습니다</translation>
    </message>
    <message>
        <source>QT_QPA_PLATFORM=%1 needs %2, which is not set</source>
        <translation>QT_QPA_PLATFORM=%1에는 %2이(가) 필요한데 설정되어 있지 않습니다</translation>
    </message>
    <message>
        <source>taxprint: there is no display to open the window on (%1)
</source>
        <translation>taxprint: 창을 열 디스플레이가 없습니다 (%1)
</translation>
    </message>
    <message>
        <source>To print without a window: taxprint --print %1 (see taxprint --help)
</source>
        <translation>창 없이 인쇄하려면: taxprint --print %1 (taxprint --help 참고)
</translation>
    </message>
    <message>
        <source>To open the window on a virtual display: xvfb-run taxprint%1
</source>
        <translation>가상 디스플레이에서 창을 열려면: xvfb-run taxprint%1
</translation>
    </message>
    <message>
        <source>QT_QPA_PLATFORM=%1 needs %2 or %3, and neither is set</source>
        <translation>QT_QPA_PLATFORM=%1에는 %2 또는 %3이(가) 필요한데 어느 것도 설정되어 있지 않습니다</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>warning: %1</source>
        <translation>경고: %1</translation>
    </message>
    <message>
        <source>note: %1</source>
        <translation>참고: %1</translation>
    </message>
    <message>
        <source>Invoice files (*.json);;All files (*)</source>
        <translation>세금계산서 파일 (*.json);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Open an invoice file</source>
        <translation>세금계산서 파일 열기</translation>
    </message>
    <message>
        <source>Save the invoice file</source>
        <translation>세금계산서 파일 저장</translation>
    </message>
    <message>
        <source>Export a PDF file</source>
        <translation>PDF 파일로 내보내기</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 파일 (*.pdf)</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>세금계산서 목록</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>위로</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>아래로</translation>
    </message>
    <message>
        <source>Both copies</source>
        <translation>두 장 모두</translation>
    </message>
    <message>
        <source>Upper copy</source>
        <translation>윗장만</translation>
    </message>
    <message>
        <source>Copies shown</source>
        <translation>보이는 장</translation>
    </message>
    <message>
        <source>Fit to width</source>
        <translation>너비에 맞춤</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>실제 크기</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>배율</translation>
    </message>
    <message>
        <source>Printed page</source>
        <translation>인쇄될 면</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>새로 만들기(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>열기(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>저장(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>다른 이름으로 저장(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>인쇄(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Export PDF...</source>
        <translation>PDF로 내보내기(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>닫기(&amp;C)</translation>
    </message>
    <message>
        <source>new invoice file</source>
        <translation>새 세금계산서 파일</translation>
    </message>
    <message>
        <source>The invoices have unsaved changes. Save them?</source>
        <translation>세금계산서에 저장하지 않은 변경 사항이 있습니다. 저장하시겠습니까?</translation>
    </message>
    <message>
        <source>The draft was saved, but taxprint --print will refuse it: %1</source>
        <translation>초안을 저장했지만 taxprint --print는 이 파일을 거부합니다: %1</translation>
    </message>
    <message>
        <source>There is no default printer, so the invoices were saved as the PDF file %1.</source>
        <translation>기본 프린터가 없어서 세금계산서를 PDF 파일 %1(으)로 저장했습니다.</translation>
    </message>
    <message>
        <source>Cannot write the PDF file %1: %2</source>
        <translation>PDF 파일 %1을(를) 쓸 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Invoice files (*.json *.xml);;All files (*)</source>
        <translation>세금계산서 파일 (*.json *.xml);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>The default printer</source>
        <translation>기본 프린터</translation>
    </message>
    <message>
        <source>Print the invoices on:</source>
        <translation>세금계산서를 인쇄할 프린터:</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>The form has no handler %1 for %2</source>
        <translation>폼에 %2을(를) 처리할 %1이(가) 없습니다</translation>
    </message>
</context>
<context>
    <name>InvoiceChecks</name>
    <message>
        <source>character %1 is the control character %2, which the form cannot print</source>
        <translation>%1번째 글자는 제어 문자 %2이며, 양식에 인쇄할 수 없습니다</translation>
    </message>
    <message>
        <source>character %1 (%2) is not in code page 949, so it cannot be printed</source>
        <translation>%1번째 글자(%2)는 코드 페이지 949에 없으므로 인쇄할 수 없습니다</translation>
    </message>
    <message>
        <source>%1 is not a date of the form YYYY-MM-DD</source>
        <translation>%1은(는) YYYY-MM-DD 형식의 날짜가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a date on the calendar</source>
        <translation>%1은(는) 달력에 없는 날짜입니다</translation>
    </message>
    <message>
        <source>a serial number holds printable ASCII characters only, not &quot;%1&quot;</source>
        <translation>일련번호에는 인쇄 가능한 ASCII 문자만 쓸 수 있으며, &quot;%1&quot;은(는) 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>%1 has %2 characters; the form prints a serial number of %3 to %4 characters whole, so give one of that length or an empty one</source>
        <translation>%1은(는) %2자입니다. 양식은 %3자에서 %4자까지의 일련번호만 온전히 인쇄하므로, 그 길이로 쓰거나 비워 두십시오</translation>
    </message>
    <message>
        <source>%1 is not a whole number of won</source>
        <translation>%1은(는) 원 단위의 정수가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is outside the amounts the form holds (-2147483648 to 2147483647)</source>
        <translation>%1은(는) 양식에 쓸 수 있는 금액(-2147483648에서 2147483647까지)을 벗어납니다</translation>
    </message>
    <message>
        <source>%1 is not a plain number; write it like &quot;12500&quot; or &quot;12.5&quot;, without grouping commas or units</source>
        <translation>%1은(는) 단순한 숫자가 아닙니다. 자릿수 쉼표나 단위 없이 &quot;12500&quot; 또는 &quot;12.5&quot;처럼 쓰십시오</translation>
    </message>
    <message>
        <source>%1 has more than %2 digits before the point</source>
        <translation>%1은(는) 소수점 앞의 자릿수가 %2자리보다 많습니다</translation>
    </message>
    <message>
        <source>an item&apos;s supply value must not be 0: the form stops printing item rows at such a row</source>
        <translation>품목의 공급가액은 0일 수 없습니다. 양식은 그런 행에서 품목 인쇄를 멈춥니다</translation>
    </message>
    <message>
        <source>%1 items; the form has rows for %2</source>
        <translation>품목이 %1개입니다. 양식에는 %2개 행만 있습니다</translation>
    </message>
    <message>
        <source>%1 is not supply + tax = %2 + %3 = %4</source>
        <translation>%1은(는) 공급가액 + 세액 = %2 + %3 = %4와(과) 다릅니다</translation>
    </message>
    <message>
        <source>supply + tax = %1 is outside the amounts the form holds (-2147483648 to 2147483647)</source>
        <translation>공급가액 + 세액 = %1은(는) 양식에 쓸 수 있는 금액(-2147483648에서 2147483647까지)을 벗어납니다</translation>
    </message>
    <message>
        <source>%1 takes %2 digit columns with its minus sign, but the %3 box has %4; the box holds amounts down to %5</source>
        <translation>%1은(는) 빼기 부호를 포함해 %2자리가 필요하지만 %3 칸은 %4자리뿐입니다. 이 칸에는 %5까지의 금액만 쓸 수 있습니다</translation>
    </message>
    <message>
        <source>supply value</source>
        <translation>공급가액</translation>
    </message>
    <message>
        <source>tax</source>
        <translation>세액</translation>
    </message>
    <message>
        <source>an invoice needs its date of issue (%1)</source>
        <translation>세금계산서에는 %1가 있어야 합니다</translation>
    </message>
    <message>
        <source>an invoice needs the supplier&apos;s registration number (%1)</source>
        <translation>세금계산서에는 공급자의 %1가 있어야 합니다</translation>
    </message>
    <message>
        <source>an invoice needs the supplier&apos;s trade name (%1)</source>
        <translation>세금계산서에는 공급자의 %1가 있어야 합니다</translation>
    </message>
    <message>
        <source>an invoice needs the buyer&apos;s registration number (%1)</source>
        <translation>세금계산서에는 공급받는자의 %1가 있어야 합니다</translation>
    </message>
</context>
<context>
    <name>InvoiceWarnings</name>
    <message>
        <source>the tax %1 is neither 0 nor a tenth of the supply value %2, which is %3</source>
        <translation>세액 %1은(는) 0도 아니고 공급가액 %2의 10분의 1인 %3도 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a registration number of the form NNN-NN-NNNNN</source>
        <translation>%1은(는) NNN-NN-NNNNN 형식의 등록번호가 아닙니다</translation>
    </message>
    <message>
        <source>%1 has a wrong check digit: the first nine digits give %2 as the last one, not %3</source>
        <translation>%1의 검증 숫자가 틀립니다. 앞의 아홉 자리로 계산한 마지막 자리는 %3이(가) 아니라 %2입니다</translation>
    </message>
    <message>
        <source>the items&apos; supply values add up to %1, not the invoice&apos;s supply %2</source>
        <translation>품목 공급가액의 합계가 %1이며, 세금계산서의 공급가액 %2와(과) 다릅니다</translation>
    </message>
    <message>
        <source>the quantity %1 times the unit price %2 is %3, not the supply value %4</source>
        <translation>수량 %1 × 단가 %2는 %3이며, 공급가액 %4와(과) 다릅니다</translation>
    </message>
</context>
<context>
    <name>JsonInvoiceFile</name>
    <message>
        <source>the file is larger than %1 MiB</source>
        <translation>파일이 %1 MiB보다 큽니다</translation>
    </message>
    <message>
        <source>cannot open the file: %1</source>
        <translation>파일을 열 수 없습니다: %1</translation>
    </message>
    <message>
        <source>cannot open the file: it is not a regular file</source>
        <translation>파일을 열 수 없습니다: 일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>cannot read the file: %1</source>
        <translation>파일을 읽을 수 없습니다: %1</translation>
    </message>
    <message>
        <source>the stamp Stamp.bmp in the current folder: %1</source>
        <translation>현재 폴더의 도장 Stamp.bmp: %1</translation>
    </message>
    <message>
        <source>the file changed while it was read</source>
        <translation>파일을 읽는 동안 파일이 바뀌었습니다</translation>
    </message>
    <message>
        <source>the file changed after it was checked, so none of it is printed; check it again</source>
        <translation>검사한 뒤에 파일이 바뀌어 아무것도 인쇄하지 않았습니다. 다시 검사하십시오</translation>
    </message>
    <message>
        <source>the file is neither an invoice file in JSON, an object { ... }, nor a standard e-tax-invoice in XML, &lt;TaxInvoice ...&gt;</source>
        <translation>파일이 JSON 계산서 파일(객체 { ... })도, XML 표준 전자세금계산서(&lt;TaxInvoice ...&gt;)도 아닙니다</translation>
    </message>
</context>
<context>
    <name>JsonInvoiceReader</name>
    <message>
        <source>the file is not UTF-8 text (bytes 0xED 0x%1 0x%2 here: the surrogate half U+%3, which UTF-8 does not encode)</source>
        <translation>파일이 UTF-8 텍스트가 아닙니다 (이 위치의 바이트 0xED 0x%1 0x%2는 UTF-8로 인코딩하지 않는 서로게이트 U+%3입니다)</translation>
    </message>
    <message>
        <source>the file is not UTF-8 text (byte 0x%1 here)</source>
        <translation>파일이 UTF-8 텍스트가 아닙니다 (이 위치의 바이트 0x%1)</translation>
    </message>
    <message>
        <source>the file holds no JSON value</source>
        <translation>파일에 JSON 값이 없습니다</translation>
    </message>
    <message>
        <source>text after the end of the document</source>
        <translation>문서가 끝난 뒤에 텍스트가 있습니다</translation>
    </message>
    <message>
        <source>expected a value: an object, a list, a text in quotes, a number, true, false or null</source>
        <translation>값이 와야 합니다: 객체, 목록, 따옴표로 묶은 텍스트, 숫자, true, false 또는 null</translation>
    </message>
    <message>
        <source>expected a key in quotes</source>
        <translation>따옴표로 묶은 키가 와야 합니다</translation>
    </message>
    <message>
        <source>expected a colon after the key</source>
        <translation>키 뒤에 콜론이 와야 합니다</translation>
    </message>
    <message>
        <source>expected a comma or } after the value</source>
        <translation>값 뒤에 쉼표 또는 }가 와야 합니다</translation>
    </message>
    <message>
        <source>expected a comma or ] after the value</source>
        <translation>값 뒤에 쉼표 또는 ]가 와야 합니다</translation>
    </message>
    <message>
        <source>\u must be followed by four hexadecimal digits</source>
        <translation>\u 뒤에는 16진수 네 자리가 와야 합니다</translation>
    </message>
    <message>
        <source>the escape %1 is a lone surrogate: the first half of a pair, with no second half (\uDC00 to \uDFFF) after it</source>
        <translation>이스케이프 %1은(는) 짝이 없는 서로게이트입니다. 쌍의 앞쪽 절반이며, 뒤에 뒤쪽 절반(\uDC00에서 \uDFFF까지)이 없습니다</translation>
    </message>
    <message>
        <source>a control character in a text in quotes; write it as an escape such as \n</source>
        <translation>따옴표로 묶은 텍스트 안에 제어 문자가 있습니다. \n 같은 이스케이프로 쓰십시오</translation>
    </message>
    <message>
        <source>unknown escape sequence after a backslash</source>
        <translation>백슬래시 뒤에 알 수 없는 이스케이프 시퀀스가 있습니다</translation>
    </message>
    <message>
        <source>a text in quotes has no closing quote</source>
        <translation>따옴표로 묶은 텍스트에 닫는 따옴표가 없습니다</translation>
    </message>
    <message>
        <source>the text is not UTF-8</source>
        <translation>텍스트가 UTF-8이 아닙니다</translation>
    </message>
    <message>
        <source>the number is too large</source>
        <translation>숫자가 너무 큽니다</translation>
    </message>
    <message>
        <source>expected digits after the decimal point</source>
        <translation>소수점 뒤에 숫자가 와야 합니다</translation>
    </message>
    <message>
        <source>expected digits in the exponent</source>
        <translation>지수에 숫자가 와야 합니다</translation>
    </message>
    <message>
        <source>malformed JSON</source>
        <translation>JSON 형식이 잘못되었습니다</translation>
    </message>
    <message>
        <source>the text ends early; %1</source>
        <translation>텍스트가 일찍 끝났습니다. %1</translation>
    </message>
    <message>
        <source>not valid JSON: the escape %1 is a lone surrogate: the second half of a pair, with no first half (\uD800 to \uDBFF) before it</source>
        <translation>올바른 JSON이 아닙니다: 이스케이프 %1은(는) 짝이 없는 서로게이트입니다. 쌍의 뒤쪽 절반이며, 앞에 앞쪽 절반(\uD800에서 \uDBFF까지)이 없습니다</translation>
    </message>
    <message>
        <source>%1: the key is given twice in one object</source>
        <translation>%1: 한 객체 안에 같은 키가 두 번 있습니다</translation>
    </message>
    <message>
        <source>not valid JSON: the text is nested more than %1 deep</source>
        <translation>올바른 JSON이 아닙니다: %1단계보다 깊게 중첩되어 있습니다</translation>
    </message>
    <message>
        <source>not valid JSON: expected an object { ... } at the start of the text</source>
        <translation>올바른 JSON이 아닙니다: 텍스트는 객체 { ... }로 시작해야 합니다</translation>
    </message>
    <message>
        <source>not valid JSON: %1</source>
        <translation>올바른 JSON이 아닙니다: %1</translation>
    </message>
    <message>
        <source>expected an invoice object { ... } or {&quot;invoices&quot;: [ ... ]}, found a list</source>
        <translation>세금계산서 객체 { ... } 또는 {&quot;invoices&quot;: [ ... ]}가 와야 하는데 목록이 있습니다</translation>
    </message>
</context>
<context>
    <name>JsonInvoiceValues</name>
    <message>
        <source>true or false</source>
        <translation>true 또는 false</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>숫자</translation>
    </message>
    <message>
        <source>a text</source>
        <translation>텍스트</translation>
    </message>
    <message>
        <source>a list</source>
        <translation>목록</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>객체</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>값 없음</translation>
    </message>
    <message>
        <source>expected %1, found %2</source>
        <translation>형식이 맞지 않습니다. 필요한 값: %1, 주어진 값: %2</translation>
    </message>
    <message>
        <source>unknown key; did you mean &quot;%1&quot;?</source>
        <translation>알 수 없는 키입니다. &quot;%1&quot;을(를) 뜻하셨습니까?</translation>
    </message>
    <message>
        <source>an object { ... }</source>
        <translation>객체 { ... }</translation>
    </message>
    <message>
        <source>a text in quotes</source>
        <translation>따옴표로 묶은 텍스트</translation>
    </message>
    <message>
        <source>a whole number</source>
        <translation>정수</translation>
    </message>
    <message>
        <source>a text or a whole number</source>
        <translation>텍스트 또는 정수</translation>
    </message>
    <message>
        <source>%1 is not a whole number; write a fraction as a text in quotes, such as &quot;%1&quot;</source>
        <translation>%1은(는) 정수가 아닙니다. 소수는 &quot;%1&quot;처럼 따옴표로 묶은 텍스트로 쓰십시오</translation>
    </message>
    <message>
        <source>an item needs its supply value (%1)</source>
        <translation>품목에는 %1이 있어야 합니다</translation>
    </message>
    <message>
        <source>the supply value is missing</source>
        <translation>공급가액이 없습니다</translation>
    </message>
    <message>
        <source>a list [ ... ]</source>
        <translation>목록 [ ... ]</translation>
    </message>
    <message>
        <source>a file name in quotes</source>
        <translation>따옴표로 묶은 파일 이름</translation>
    </message>
    <message>
        <source>name a bitmap or PNG file, write null for no picture, or leave the key out</source>
        <translation>비트맵 또는 PNG 파일의 이름을 쓰거나, 그림을 넣지 않으려면 null을 쓰거나, 이 키를 빼십시오</translation>
    </message>
    <message>
        <source>the list holds no invoice</source>
        <translation>목록에 세금계산서가 없습니다</translation>
    </message>
</context>
<context>
    <name>PdfFileDestination</name>
    <message>
        <source>the current folder</source>
        <translation>현재 폴더</translation>
    </message>
    <message>
        <source>Cannot write a PDF file in %1: %2</source>
        <translation>%1에 PDF 파일을 쓸 수 없습니다: %2</translation>
    </message>
    <message>
        <source>The file %1 already exists; it is not replaced.</source>
        <translation>파일 %1이(가) 이미 있습니다. 바꾸어 쓰지 않습니다.</translation>
    </message>
    <message>
        <source>Cannot write the PDF file in %1: %2</source>
        <translation>%1에 PDF 파일을 쓸 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Cannot give the new PDF file in %1 its permissions: %2</source>
        <translation>%1의 새 PDF 파일에 권한을 설정할 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Cannot create a PDF file in %1: every name is taken</source>
        <translation>%1에 PDF 파일을 만들 수 없습니다: 쓸 수 있는 이름이 모두 사용 중입니다</translation>
    </message>
    <message>
        <source>Cannot create the PDF file %1: %2</source>
        <translation>PDF 파일 %1을(를) 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Cannot write the PDF file %1: %2</source>
        <translation>PDF 파일 %1을(를) 쓸 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>PdfMemoryDestination</name>
    <message>
        <source>PDF in memory</source>
        <translation>메모리 안의 PDF</translation>
    </message>
    <message>
        <source>Cannot complete the PDF document in memory.</source>
        <translation>메모리 안의 PDF 문서를 완성할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>PdfStream</name>
    <message>
        <source>Cannot start the print document: its output cannot be written. Check that the disk has room and the folder may be written to, then print again.</source>
        <translation>인쇄 문서를 시작할 수 없습니다: 출력을 쓸 수 없습니다. 디스크에 여유 공간이 있고 폴더에 쓸 수 있는지 확인한 뒤 다시 인쇄하십시오.</translation>
    </message>
    <message>
        <source>Cannot write page %1 of the print document: its output cannot be written. Check that the disk has room, then print again.</source>
        <translation>인쇄 문서의 %1쪽을 쓸 수 없습니다: 출력을 쓸 수 없습니다. 디스크에 여유 공간이 있는지 확인한 뒤 다시 인쇄하십시오.</translation>
    </message>
</context>
<context>
    <name>Picture</name>
    <message>
        <source>PNG image is not valid</source>
        <translation>PNG 이미지가 올바르지 않습니다</translation>
    </message>
</context>
<context>
    <name>SaveFileWhole</name>
    <message>
        <source>Cannot save the file %1: %2</source>
        <translation>%1 파일을 저장할 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>TextFits</name>
    <message>
        <source>its second line</source>
        <translation>둘째 줄</translation>
    </message>
    <message>
        <source>the text</source>
        <translation>텍스트</translation>
    </message>
    <message>
        <source>%1 is too long for its box: %2 characters wide (a Hangul syllable counts two), where the box holds %3 even condensed to %4 % and set at half size</source>
        <translation>%1이(가) 칸에 비해 너무 깁니다. 너비가 %2자(한글 한 글자는 2자)인데, 칸에는 %4 %로 좁히고 글자 크기를 절반으로 줄여도 %3자까지만 들어갑니다</translation>
    </message>
    <message>
        <source>its second line prints at %1 points instead of %2 and condensed to %3 % of its width to fit its box</source>
        <translation>칸에 맞도록 둘째 줄을 %2포인트 대신 %1포인트로, 너비를 %3 %로 좁혀 인쇄합니다</translation>
    </message>
    <message>
        <source>prints at %1 points instead of %2 and condensed to %3 % of its width to fit its box</source>
        <translation>칸에 맞도록 %2포인트 대신 %1포인트로, 너비를 %3 %로 좁혀 인쇄합니다</translation>
    </message>
    <message>
        <source>its second line prints at %1 points instead of %2 to fit its box</source>
        <translation>칸에 맞도록 둘째 줄을 %2포인트 대신 %1포인트로 인쇄합니다</translation>
    </message>
    <message>
        <source>prints at %1 points instead of %2 to fit its box</source>
        <translation>칸에 맞도록 %2포인트 대신 %1포인트로 인쇄합니다</translation>
    </message>
    <message>
        <source>its second line prints condensed to %1 % of its width to fit its box</source>
        <translation>칸에 맞도록 둘째 줄의 너비를 %1 %로 좁혀 인쇄합니다</translation>
    </message>
    <message>
        <source>prints condensed to %1 % of its width to fit its box</source>
        <translation>칸에 맞도록 너비를 %1 %로 좁혀 인쇄합니다</translation>
    </message>
</context>
<context>
    <name>Toolkit</name>
    <message>
        <source>A print job is still in progress.</source>
        <translation>인쇄 작업이 아직 진행 중입니다.</translation>
    </message>
    <message>
        <source>The printer has no open print job.</source>
        <translation>프린터에 열려 있는 인쇄 작업이 없습니다.</translation>
    </message>
    <message>
        <source>The file is not a valid bitmap image.</source>
        <translation>파일이 올바른 비트맵 이미지가 아닙니다.</translation>
    </message>
    <message>
        <source>The file ends before the data it promises.</source>
        <translation>파일이 머리글에 적힌 데이터보다 먼저 끝납니다.</translation>
    </message>
    <message>
        <source>A position outside the text was asked for.</source>
        <translation>텍스트 범위를 벗어난 위치를 요청했습니다.</translation>
    </message>
    <message>
        <source>The file %1 cannot be opened.</source>
        <translation>%1 파일을 열 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>Unit1</name>
    <message>
        <source>There is no default printer, so the invoice was saved as the PDF file %1. Later invoices go to the same folder.</source>
        <translation>기본 프린터가 없어 세금계산서를 PDF 파일 %1(으)로 저장했습니다. 이후의 세금계산서도 같은 폴더에 저장합니다.</translation>
    </message>
</context>
<context>
    <name>XmlInvoiceReader</name>
    <message>
        <source>the document has a document type declaration (&lt;!DOCTYPE ...&gt;), which a standard e-tax-invoice never has; it is not read</source>
        <translation>문서에 문서 형식 선언(&lt;!DOCTYPE ...&gt;)이 있습니다. 표준 전자세금계산서에는 없는 것이므로 읽지 않습니다</translation>
    </message>
    <message>
        <source>the entity &amp;%1; is not a character of the document</source>
        <translation>엔티티 &amp;%1;은(는) 문서의 문자가 아닙니다</translation>
    </message>
    <message>
        <source>not well-formed XML: %1</source>
        <translation>올바른 XML이 아닙니다: %1</translation>
    </message>
    <message>
        <source>%1 in no namespace</source>
        <translation>네임스페이스가 없는 %1</translation>
    </message>
    <message>
        <source>%1 in the namespace %2</source>
        <translation>네임스페이스 %2의 %1</translation>
    </message>
    <message>
        <source>the root element is %1; a standard e-tax-invoice is %2 in the namespace %3</source>
        <translation>최상위 요소가 %1입니다. 표준 전자세금계산서는 네임스페이스 %3의 %2입니다</translation>
    </message>
    <message>
        <source>elements nest deeper than %1 levels</source>
        <translation>요소가 %1단계보다 깊이 들어 있습니다</translation>
    </message>
    <message>
        <source>more than %1 items; a standard e-tax-invoice holds at most %1</source>
        <translation>품목이 %1개를 넘습니다. 표준 전자세금계산서의 품목은 %1개까지입니다</translation>
    </message>
    <message>
        <source>%1: the element is given twice; the first is on line %2</source>
        <translation>%1: 같은 요소가 두 번 있습니다. 처음 것은 %2번째 줄에 있습니다</translation>
    </message>
    <message>
        <source>%1 is not an approval number of 24 letters and digits</source>
        <translation>%1은(는) 영문자와 숫자 24자리로 된 승인번호가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a purpose code: 01 (%2, received) or 02 (%3, claimed)</source>
        <translation>%1은(는) 영수/청구 구분 코드가 아닙니다: 01(%2) 또는 02(%3)</translation>
    </message>
    <message>
        <source>the invoice&apos;s total (%1) is missing</source>
        <translation>세금계산서의 %1이 없습니다</translation>
    </message>
    <message>
        <source>items %1 to %2 print as one row, the fourth: &quot;%3&quot;, their supply values and taxes added up</source>
        <translation>%1번부터 %2번까지의 품목은 넷째 줄 한 줄에 &quot;%3&quot;(으)로, 공급가액과 세액을 합하여 인쇄됩니다</translation>
    </message>
    <message>
        <source>the electronic signature is not verified</source>
        <translation>전자서명은 검증하지 않습니다</translation>
    </message>
    <message>
        <source>%1 is not a type code of a tax invoice: four digits, 0101 to 0206</source>
        <translation>%1은(는) 세금계산서 종류 코드(0101부터 0206까지의 네 자리 숫자)가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is a %2, an invoice without VAT, which this form of %3 does not fit</source>
        <translation>%1은(는) 부가가치세가 없는 %2(으)로, 이 %3 양식에 맞지 않습니다</translation>
    </message>
    <message>
        <source>%1 is not a date of the form YYYYMMDD</source>
        <translation>%1은(는) YYYYMMDD 형식의 날짜가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a date on the calendar</source>
        <translation>%1은(는) 달력에 없는 날짜입니다</translation>
    </message>
    <message>
        <source>%1 is neither a registration number of 10 digits nor a resident registration number of 13</source>
        <translation>%1은(는) 10자리 등록번호도 13자리 주민등록번호도 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a registration number of 10 digits</source>
        <translation>%1은(는) 10자리 등록번호가 아닙니다</translation>
    </message>
    <message>
        <source>the invoice&apos;s supply value (%1) is missing</source>
        <translation>세금계산서의 %1이 없습니다</translation>
    </message>
    <message>
        <source>the invoice&apos;s tax (%1) is missing</source>
        <translation>세금계산서의 %1이 없습니다</translation>
    </message>
    <message>
        <source>%1 is not a whole number of won</source>
        <translation>%1은(는) 원 단위의 정수가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is beyond the amounts the form holds, -2147483648 to 2147483647 won</source>
        <translation>%1은(는) 양식에 담을 수 있는 금액(-2147483648원부터 2147483647원까지)을 넘습니다</translation>
    </message>
    <message>
        <source>%1: an item needs its sequence number (SequenceNumeric)</source>
        <translation>%1: 품목에는 일련번호(SequenceNumeric)가 있어야 합니다</translation>
    </message>
    <message>
        <source>%1 is not a sequence number (a whole number)</source>
        <translation>%1은(는) 일련번호(정수)가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1은(는) 숫자가 아닙니다</translation>
    </message>
    <message>
        <source>an item needs its supply value (%1)</source>
        <translation>품목에는 %1이 있어야 합니다</translation>
    </message>
    <message>
        <source>%1: the %2 of items %3 to %4 add up to %5, beyond the amounts the form holds, -2147483648 to 2147483647 won</source>
        <translation>%1: %3번부터 %4번까지 품목의 %2 합계 %5은(는) 양식에 담을 수 있는 금액(-2147483648원부터 2147483647원까지)을 넘습니다</translation>
    </message>
    <message>
        <source>supply values</source>
        <translation>공급가액</translation>
    </message>
    <message>
        <source>taxes</source>
        <translation>세액</translation>
    </message>
</context>
</TS>
