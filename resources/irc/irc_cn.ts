<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TeacherIRCManager</name>
    <message>
        <source>irc server break</source>
        <translation>聊天服务断开</translation>
    </message>
    <message>
        <source>irc server connected</source>
        <translation>聊天服务连接成功</translation>
    </message>
    <message>
        <source>chat server is disconnect</source>
        <translation>聊天服务器断开</translation>
    </message>
</context>
</TS>
