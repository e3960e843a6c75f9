<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ServersSelectDialog</name>
    <message><source>Dialog</source><translation>Dialog</translation></message>
    <message><source>ChangeServer</source><translation>Change server</translation></message>
    <message><source>Confirm</source><translation>Confirm</translation></message>
    <message><source>Change server to %1</source><translation>Change server to %1</translation></message>
</context>
<context>
    <name>SettingList</name>
    <message><source>Media setting</source><translation>Media setting</translation></message>
    <message><source>Handwriting tablet</source><translation>Handwriting tablet</translation></message>
    <message><source>Change server</source><translation>Change server</translation></message>
</context>
<context>
    <name>PublishManage</name>
    <message><source>Pull_Stream_Module</source><translation>Pull_Stream_Module</translation></message>
    <message><source>network exception!</source><translation>network exception!</translation></message>
</context>
<context>
    <name>HandWriteDialog</name>
    <message><source>HandWrite</source><translation>HandWrite</translation></message>
    <message><source>WriteHand(Need drive)</source><translation>WriteHand(Need drive)</translation></message>
    <message><source>Start Pressure</source><translation>Start Pressure</translation></message>
    <message><source>WriteHand+Mouse</source><translation>WriteHand+Mouse</translation></message>
    <message><source>Confirm</source><translation>Confirm</translation></message>
</context>
</TS>
